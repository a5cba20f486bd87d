; MORVIX SD - the ROM of the SD-card interface (4 KB at 0xE000): drives the
; card's SPI bus on port 0xF0 bit by bit, finds disk A on the card through
; the card's FAT16 volume and its selection file DISK.SEL, and keeps named
; files on that disk (layout: DISK.md). Programs reach it through the entry
; table below; README.md describes the calls, their registers and errors.
;
; Port 0xF0: bit 7 data to the card, bit 1 clock (bit 0 is driven with it);
; reading gives the card's data line on bit 0. A bit is sent as three
; writes (clock low with the bit, rising edge, clock low again) and received
; as a write of 0x83, a read and a write of 0x80. A response is found by its
; first 0 bit, every command is preceded by a byte of ones.
;
; Every call mounts the disk afresh (the card may have been changed in the
; meantime) and uses 0xF000-0xF4FF as its workspace.

PORT:     equ 0xF0

; --- workspace ---------------------------------------------------------------
SECBUF:   equ 0xF000        ; 512: the sector being looked at
FATBUF:   equ 0xF200        ; 512: the allocation table (sector 1 of the disk)
ERRSP:    equ 0xF400        ; 2: stack of the call, for a failure
CCS:      equ 0xF402        ; 1: the card addresses blocks, not bytes
SECT:     equ 0xF403        ; 3: card sector for the next transfer
DBASE:    equ 0xF406        ; 3: card sector where disk A starts
PBASE:    equ 0xF409        ; 3: card sector of the FAT volume
ROOTSEC:  equ 0xF40C        ; 3: first sector of the root directory
DATASEC:  equ 0xF40F        ; 3: first sector of cluster 2
CMDARG:   equ 0xF412        ; 4: command argument, most significant byte first
SPC:      equ 0xF416        ; 1: FAT sectors per cluster
ROOTN:    equ 0xF417        ; 1: root directory sectors still to look at
DCLUS:    equ 0xF418        ; 1: disk: sectors per cluster (C)
DDIR:     equ 0xF419        ; 1: disk: directory sectors (D)
DKCL:     equ 0xF41A        ; 1: disk: clusters (K)
DSECS:    equ 0xF41B        ; 2: disk: sectors (N)
DIRSEC:   equ 0xF41D        ; 2: directory sector in SECBUF
DIROFF:   equ 0xF41F        ; 2: entry found, in SECBUF
DIRCNT:   equ 0xF421        ; 1: directory sectors still to look at
FREEOK:   equ 0xF422        ; 1: a free entry was seen
FREESEC:  equ 0xF423        ; 2: its sector
FREEOFF:  equ 0xF425        ; 2: its offset in SECBUF
OLDCL:    equ 0xF427        ; 1: first cluster of the file replaced, 0 none
NEWCL:    equ 0xF428        ; 1: first cluster of the file written
REMAIN:   equ 0xF429        ; 2: bytes still to move
CBACK:    equ 0xF42B        ; 2: DIR's routine for each file
SUM:      equ 0xF42D        ; 2: 16-bit sum of a file's bytes
CLNOW:    equ 0xF42F        ; 1: cluster being moved
CLLEFT:   equ 0xF430        ; 1: sectors of it still to move
HEXVAL:   equ 0xF431        ; 4: the start sector read from DISK.SEL
OUTP:     equ 0xF435        ; 2: where fmtnum writes
PADCH:    equ 0xF437        ; 1: fmtnum's padding
MVSEC:    equ 0xF438        ; 2: disk sector being moved
HDRCPY:   equ 0xF440        ; 16: the disk header's first bytes
ENTRY:    equ 0xF450        ; 32: copy of the directory entry found
LINE:     equ 0xF470        ; 32: DIR's text for one file
WSEND:    equ 0xF500

; FCB offsets (the caller's file control block, at IX)
F_NAME:   equ 0
F_TYPE:   equ 10
F_ADDR:   equ 11
F_LEN:    equ 13
F_FLAGS:  equ 15
F_LOW:    equ 16
F_HIGH:   equ 18

; Receive one bit into B (shifted in at bit 0), the port in C, D = 0x83,
; E = 0x80; RBYTE eight of them.
RBIT: macro
        out (c),d
        in a,(c)
        out (c),e
        rra
        rl b
        endm
RBYTE: macro
        RBIT
        RBIT
        RBIT
        RBIT
        RBIT
        RBIT
        RBIT
        RBIT
        endm

; Send bit 7 of B (then shifted out), the port in C; SBYTE all of B.
SBIT: macro
        xor a
        rl b
        rra
        out (c),a
        or 0x03
        out (c),a
        and 0x80
        out (c),a
        endm
SBYTE: macro
        SBIT
        SBIT
        SBIT
        SBIT
        SBIT
        SBIT
        SBIT
        SBIT
        endm

        org 0xE000

; --- signature and entry table ------------------------------------------------
        db "MORVIXSD"           ; 0xE000 signature
        db 1                    ; 0xE008 version of the entry table
        db 7                    ; 0xE009 number of entries
        jp dkinit               ; 0xE00A
        jp dkname               ; 0xE00D
        jp dkdir                ; 0xE010
        jp dkload               ; 0xE013
        jp dksave               ; 0xE016
        jp dkkill               ; 0xE019
        jp dkmsg                ; 0xE01C

; --- errors -------------------------------------------------------------------
ERR_NOCARD:  equ 1
ERR_CARD:    equ 2
ERR_NOTRDY:  equ 3
ERR_NODISK:  equ 4
ERR_UNFMT:   equ 5
ERR_FOREIGN: equ 6
ERR_DAMAGED: equ 7
ERR_NOTFND:  equ 8
ERR_FULL:    equ 9
ERR_DIRFULL: equ 10
ERR_NAME:    equ 11
ERR_TYPE:    equ 12
ERR_ROOM:    equ 13
ERR_BADFILE: equ 14
ERR_RANGE:   equ 15
ERR_LAST:    equ 15

msgs:   db "No SD card",0
        db "SD card error",0
        db "SD card not ready",0
        db "No disk on the SD card",0
        db "Disk not formatted",0
        db "Not a MORVIX disk",0
        db "Disk damaged",0
        db "File not found",0
        db "Disk full",0
        db "Directory full",0
        db "Bad file name",0
        db "Wrong file type",0
        db "Out of memory",0
        db "File damaged",0
        db "Bad address or length",0

; A = error code -> HL = its text (zero-terminated). Keeps DE.
dkmsg:  or a
        jr z,dkm0
        cp ERR_LAST+1
        jr c,dkm1
dkm0:   ld a,ERR_CARD
dkm1:   ld hl,msgs
        ld b,a
dkm2:   dec b
        ret z
dkm3:   ld a,(hl)
        inc hl
        or a
        jr nz,dkm3
        jr dkm2

; Entry and exit of the calls that may fail: IX and IY are the caller's
; again afterwards; a failure comes back with carry set and A = the code.
leave:  pop iy
        pop ix
        or a
        ret

e_nocard:  ld a,ERR_NOCARD
           jr fail
e_card:    ld a,ERR_CARD
           jr fail
e_nodisk:  ld a,ERR_NODISK
           jr fail
e_damaged: ld a,ERR_DAMAGED
           jr fail
e_notfnd:  ld a,ERR_NOTFND
           jr fail
e_room:    ld a,ERR_ROOM
           jr fail
fail:   ld sp,(ERRSP)
        pop iy
        pop ix
        scf
        ret

; --- names --------------------------------------------------------------------
; HL = text, B = its length -> the FCB's name: upper case, padded with spaces.
; 1 to 10 of A-Z 0-9 - _ . ! # $ % & ' ( ) @ ^.
dkname: push ix
        push iy
        ld (ERRSP),sp
        ld a,b
        or a
        jr z,dkn9
        cp 11
        jr nc,dkn9
        push ix
        pop de
        ld c,10
dkn1:   ld a,(hl)
        cp 'a'
        jr c,dkn2
        cp 'z'+1
        jr nc,dkn2
        sub 0x20
dkn2:   call namechar
        jr nc,dkn9
        ld (de),a
        inc hl
        inc de
        dec c
        djnz dkn1
dkn3:   ld a,c
        or a
        jp z,leave
        ld a,' '
        ld (de),a
        inc de
        dec c
        jr dkn3
dkn9:   ld a,ERR_NAME
        jr fail

; Carry set when A may be part of a name.
namechar:
        cp '0'
        jr c,namec1
        cp '9'+1
        ret c
        cp 'A'
        jr c,namec1
        cp 'Z'+1
        ret c
namec1: push hl
        push bc
        ld hl,nameset
        ld b,13
namec2: cp (hl)
        jr z,namec3
        inc hl
        djnz namec2
        pop bc
        pop hl
        or a
        ret
namec3: pop bc
        pop hl
        scf
        ret
nameset:
        db "-_.!#$%&'()@^"

; --- the SPI bus ----------------------------------------------------------------
; Send A, most significant bit first. Keeps BC, DE, HL.
spisend:
        push bc
        ld b,a
        ld c,PORT
        SBYTE
        pop bc
        ret

; Receive a byte into A. Keeps BC, DE, HL.
spirecv:
        push bc
        push de
        ld c,PORT
        ld de,0x8380
        RBYTE
        ld a,b
        pop de
        pop bc
        ret

; Clocks enough ones for the card to finish whatever a transfer cut short
; left it doing (a block is 517 frames at most). Nothing is read.
spiflush:
        ld c,PORT
        ld de,0x8380
        ld hl,600
spif1:  ld b,8
spif2:  out (c),d
        out (c),e
        djnz spif2
        dec hl
        ld a,h
        or l
        jr nz,spif1
        ret

; Send command A with the argument at CMDARG and the CRC in E, after a byte
; of ones. A = its R1; carry when no response came. Keeps BC, HL.
spicmd: push af
        ld a,0xFF
        call spisend
        pop af
        call spisend
        push hl
        push bc
        ld hl,CMDARG
        ld b,4
spic1:  ld a,(hl)
        call spisend
        inc hl
        djnz spic1
        ld a,e
        call spisend
        ld b,0                  ; the first 0 bit, within 256 clocks
spic2:  ld a,0x83
        out (PORT),a
        in a,(PORT)
        ld c,a
        ld a,0x80
        out (PORT),a
        bit 0,c
        jr z,spic3
        djnz spic2
        pop bc
        pop hl
        scf
        ret
spic3:  ld c,0                  ; that 0 is bit 7; seven bits follow
        ld b,7
spic4:  ld a,0x83
        out (PORT),a
        in a,(PORT)
        rra
        rl c
        ld a,0x80
        out (PORT),a
        djnz spic4
        ld a,c
        pop bc
        pop hl
        or a
        ret

; CMDARG = DE:HL (DE the high word).
setarg: ld a,d
        ld (CMDARG),a
        ld a,e
        ld (CMDARG+1),a
        ld a,h
        ld (CMDARG+2),a
        ld a,l
        ld (CMDARG+3),a
        ret

; A = command, DE:HL = argument, CRC 0xFF.
cmdarg: push af
        call setarg
        pop af
        ld e,0xFF
        jp spicmd

; --- card start-up ----------------------------------------------------------------
cardinit:
        call spiflush
        ld b,10                 ; CMD0 until the card answers idle
ci1:    push bc
        ld hl,0
        ld d,h
        ld e,l
        call setarg
        ld a,0x40
        ld e,0x95
        call spicmd
        pop bc
        jr c,ci2
        cp 0x01
        jr z,ci3
ci2:    djnz ci1
        jp e_nocard
ci3:    ld de,0                 ; CMD8: voltage 2.7-3.6 V, check pattern 0xAA
        ld hl,0x01AA
        call setarg
        ld a,0x48
        ld e,0x87
        call spicmd
        jp c,e_card
        bit 2,a                 ; an older card does not know CMD8
        jr nz,ci4
        call spirecv
        call spirecv
        call spirecv
        call spirecv
ci4:    ld bc,500               ; ACMD41 until the card leaves the idle state
ci5:    push bc
        ld de,0
        ld hl,0
        ld a,0x77               ; CMD55
        call cmdarg
        jp c,e_card
        cp 2
        jp nc,e_card
        ld de,0x4000            ; high capacity supported
        ld hl,0
        ld a,0x69
        call cmdarg
        pop bc
        jp c,e_card
        or a
        jr z,ci6
        cp 1
        jp nz,e_card
        dec bc
        ld a,b
        or c
        jr nz,ci5
        ld a,ERR_NOTRDY
        jp fail
ci6:    xor a
        ld (CCS),a
        ld de,0
        ld hl,0
        ld a,0x7A               ; CMD58: the OCR tells how blocks are addressed
        call cmdarg
        ret c                   ; an old card: byte addresses
        or a
        ret nz
        call spirecv
        and 0x40
        ld (CCS),a
        call spirecv
        call spirecv
        jp spirecv

; --- sectors ------------------------------------------------------------------------
; CMDARG = the address of card sector SECT: the sector number for a card
; that addresses blocks, else the number times 512.
secarg: push hl
        push de
        push bc
        ld hl,(SECT)
        ld a,(SECT+2)
        ld c,a
        ld a,(CCS)
        or a
        jr z,seca1
        ld d,0
        ld e,c
        jr seca2
seca1:  add hl,hl                ; C:H:L << 9 = (C:H:L << 1) : 0
        rl c
        ld d,c
        ld e,h
        ld h,l
        ld l,0
seca2:  call setarg
        pop bc
        pop de
        pop hl
        ret

; Read card sector SECT: the first HL bytes (1-512) to (IY), IY advanced
; past them; the rest of the block and its CRC are clocked through.
rdsec:  push hl
        call secarg
        ld a,0x51               ; CMD17
        ld e,0xFF
        call spicmd
        jp c,e_card
        or a
        jp nz,e_card
        ld hl,4096              ; the start token
rds1:   call spirecv
        cp 0xFE
        jr z,rds2
        inc a
        jp nz,e_card            ; an error token
        dec hl
        ld a,h
        or l
        jr nz,rds1
        jp e_card
rds2:   pop hl
        push hl
        ld c,PORT
        ld de,0x8380
rds3:   RBYTE
        ld (iy+0),b
        inc iy
        dec hl
        ld a,h
        or l
        jp nz,rds3
        pop bc                  ; what is left of the 512 bytes, and the CRC
        ld hl,514
        or a
        sbc hl,bc
        ld c,PORT
rds4:   RBYTE
        dec hl
        ld a,h
        or l
        jp nz,rds4
        ret

; Write card sector SECT: HL bytes (1-512) from (IY), IY advanced past
; them, then zeros up to 512.
wrsec:  push hl
        call secarg
        ld a,0x58               ; CMD24
        ld e,0xFF
        call spicmd
        jp c,e_card
        or a
        jp nz,e_card
        ld a,0xFF
        call spisend
        ld a,0xFE               ; start token
        call spisend
        pop hl
        push hl
        ld c,PORT
wrs1:   ld b,(iy+0)
        inc iy
        SBYTE
        dec hl
        ld a,h
        or l
        jp nz,wrs1
        pop de
        ld hl,512
        or a
        sbc hl,de
        jr z,wrs3
wrs2:   xor a
        call spisend
        dec hl
        ld a,h
        or l
        jr nz,wrs2
wrs3:   ld a,0xFF               ; CRC
        call spisend
        ld a,0xFF
        call spisend
        ld b,8                  ; a data response, or ones: done
wrs4:   call spirecv
        cp 0xFF
        jr nz,wrs5
        djnz wrs4
        ret
wrs5:   and 0x1F
        cp 0x05                 ; accepted
        jp nz,e_card
        ld hl,0                 ; busy while the card sends zeros
wrs6:   call spirecv
        or a
        ret nz
        dec hl
        ld a,h
        or l
        jr nz,wrs6
        jp e_card

; Card sector SECT into SECBUF.
rdbuf:  ld iy,SECBUF
        ld hl,512
        jp rdsec

; SECT = DBASE + HL: sector HL of disk A.
dsect:  push de
        ld de,(DBASE)
        add hl,de
        ld (SECT),hl
        ld a,(DBASE+2)
        adc a,0
        ld (SECT+2),a
        pop de
        ret

; Disk sector HL into SECBUF / written from SECBUF.
dread:  call dsect
        jr rdbuf
dwrite: call dsect
        ld iy,SECBUF
        ld hl,512
        jp wrsec

; The allocation table into FATBUF / written back.
fatread:
        ld hl,1
        call dsect
        ld iy,FATBUF
        ld hl,512
        jp rdsec
fatwrite:
        ld hl,1
        call dsect
        ld iy,FATBUF
        ld hl,512
        jp wrsec

; --- finding disk A -------------------------------------------------------------------
; A:HL = HL * A (24 bits). Uses BC, DE.
mul24:  ld b,a
        ex de,hl
        ld hl,0
        ld c,l
        or a
        jr z,mul24b
mul24a: add hl,de
        jr nc,mul24c
        inc c
mul24c: djnz mul24a
mul24b: ld a,c
        ret

; (DE) = (DE) + A:HL, 24 bits. Keeps DE.
add24:  push de
        ex de,hl
        ld c,a
        ld a,(hl)
        add a,e
        ld (hl),a
        inc hl
        ld a,(hl)
        adc a,d
        ld (hl),a
        inc hl
        ld a,(hl)
        adc a,c
        ld (hl),a
        pop de
        ret

; (DE) = the 3 bytes at (HL). Keeps BC, DE, HL.
copy3:  push hl
        push de
        push bc
        ld bc,3
        ldir
        pop bc
        pop de
        pop hl
        ret

; SECT + 1.
nextsect:
        ld hl,(SECT)
        inc hl
        ld (SECT),hl
        ld a,h
        or l
        ret nz
        ld hl,SECT+2
        inc (hl)
        ret

; 0x55 0xAA ends the sector in SECBUF, else no disk.
bootsig:
        ld hl,(SECBUF+510)
        ld de,0xAA55
        or a
        sbc hl,de
        ret z
        jp e_nodisk

; Start the card and find disk A: the boot sector (or the first partition's),
; the root directory, DISK.SEL and the start sector in its second line.
findsel:
        call cardinit
        ld hl,0
        ld (SECT),hl
        xor a
        ld (SECT+2),a
        ld (PBASE),hl
        ld (PBASE+2),a
        call rdbuf
        call bootsig
        ld a,(SECBUF+446)       ; 0x00 or 0x80: a partition table
        and 0x7F
        jr nz,fs1
        ld a,(SECBUF+457)
        or a
        jp nz,e_nodisk
        ld hl,SECBUF+454
        ld de,PBASE
        call copy3
        ld de,SECT
        call copy3
        call rdbuf
        call bootsig
fs1:    ld a,(SECBUF+13)        ; sectors per cluster
        or a
        jp z,e_nodisk
        ld (SPC),a
        ld hl,PBASE             ; root = volume + reserved + FATs * FAT size
        ld de,ROOTSEC
        call copy3
        ld hl,(SECBUF+22)
        ld a,(SECBUF+16)
        call mul24
        ld de,ROOTSEC
        call add24
        ld hl,(SECBUF+14)
        xor a
        call add24
        ld hl,(SECBUF+17)       ; root sectors = entries / 16, rounded up
        ld de,15
        add hl,de
        ld a,h
        cp 2                    ; more than 32 sectors: not a volume of ours
        jp nc,e_nodisk
        add hl,hl
        add hl,hl
        add hl,hl
        add hl,hl
        ld a,h
        or a
        jp z,e_nodisk
        ld (ROOTN),a
        ld hl,ROOTSEC           ; data = root + root sectors
        ld de,DATASEC
        call copy3
        ld l,a
        ld h,0
        xor a
        call add24
        ld hl,ROOTSEC
        ld de,SECT
        call copy3
fs2:    call rdbuf              ; each root sector, 16 entries
        ld hl,SECBUF
        ld b,16
fs3:    ld a,(hl)
        or a
        jp z,e_nodisk           ; the end of the directory
        push hl
        push bc
        ld de,selname
        ld b,11
fs4:    ld a,(de)
        cp (hl)
        jr nz,fs5
        inc hl
        inc de
        djnz fs4
        ld a,(hl)               ; attribute: no volume label, no folder
        and 0x18
fs5:    pop bc
        pop hl
        jr z,fs6
        ld de,32
        add hl,de
        djnz fs3
        call nextsect
        ld hl,ROOTN
        dec (hl)
        jr nz,fs2
        jp e_nodisk
fs6:    ld de,26                ; its first cluster
        add hl,de
        ld e,(hl)
        inc hl
        ld d,(hl)
        ex de,hl
        ld de,2
        or a
        sbc hl,de
        jp c,e_nodisk
        ld a,(SPC)              ; sector = data + (cluster - 2) * SPC
        call mul24
        push af
        push hl
        ld hl,DATASEC
        ld de,SECT
        call copy3
        pop hl
        pop af
        ld de,SECT
        call add24
        call rdbuf
        ld hl,SECBUF            ; "VG5000", the line end, 8 hex digits
        ld de,selsig
        ld b,6
fs7:    ld a,(de)
        cp (hl)
        jp nz,e_nodisk
        inc hl
        inc de
        djnz fs7
fs8:    ld a,(hl)
        cp 0x0D
        jr z,fs9
        cp 0x0A
        jr nz,fs10
fs9:    inc hl
        jr fs8
fs10:   ld de,0
        ld (HEXVAL),de
        ld (HEXVAL+2),de
        ld b,8
fs11:   ld a,(hl)
        inc hl
        sub '0'
        jp c,e_nodisk
        cp 10
        jr c,fs12
        sub 'A'-'0'-10
        cp 10
        jp c,e_nodisk
        cp 16
        jp nc,e_nodisk
fs12:   push hl
        push bc
        ld hl,HEXVAL            ; value = value * 16 + digit
        ld b,4
fs13:   sla (hl)
        inc hl
        rl (hl)
        inc hl
        rl (hl)
        inc hl
        rl (hl)
        dec hl
        dec hl
        dec hl
        djnz fs13
        or (hl)
        ld (hl),a
        pop bc
        pop hl
        djnz fs11
        ld a,(HEXVAL+3)         ; within the card, and not its first sector
        or a
        jp nz,e_nodisk
        ld hl,HEXVAL
        ld de,DBASE
        call copy3
        ld hl,(DBASE)
        ld a,(DBASE+2)
        or h
        or l
        jp z,e_nodisk
        ret

selname: db "DISK    SEL"
selsig:  db "VG5000"
magic:   db "MORVIXDK"

; Start the card, find disk A and check its header: the geometry in DCLUS,
; DDIR, DKCL, DSECS, its first bytes in HDRCPY.
mount:  call findsel
        ld hl,0
        call dread
        ld hl,SECBUF            ; never formatted: all zeros or all ones
        ld a,(hl)
        ld b,8
mnt1:   cp (hl)
        jr nz,mnt2
        inc hl
        djnz mnt1
        or a
        jr z,mnt1a
        inc a
        jr nz,mnt2
mnt1a:  ld a,ERR_UNFMT
        jp fail
mnt2:   ld hl,SECBUF
        ld de,magic
        ld b,8
mnt3:   ld a,(de)
        cp (hl)
        jr nz,mnt4
        inc hl
        inc de
        djnz mnt3
        ld a,(hl)               ; format version 1
        cp 1
        jr z,mnt5
mnt4:   ld a,ERR_FOREIGN
        jp fail
mnt5:   ld hl,SECBUF
        ld de,HDRCPY
        ld bc,16
        ldir
        ld a,(SECBUF+9)         ; C: 1-128
        dec a
        cp 128
        jp nc,e_damaged
        inc a
        ld (DCLUS),a
        ld a,(SECBUF+12)        ; D: 1-4
        dec a
        cp 4
        jp nc,e_damaged
        inc a
        ld (DDIR),a
        add a,2                 ; the first data sector is 2 + D
        ld hl,(SECBUF+14)
        cp l
        jp nz,e_damaged
        xor a
        cp h
        jp nz,e_damaged
        ld a,(SECBUF+13)        ; K: 1-254
        dec a
        cp 254
        jp nc,e_damaged
        inc a
        ld (DKCL),a
        ld hl,(SECBUF+10)
        ld (DSECS),hl
        ld a,(DCLUS)            ; 2 + D + K * C < N: the trailer fits
        ld hl,(DKCL)
        ld h,0
        call mul24
        or a
        jp nz,e_damaged
        ld a,(DDIR)
        add a,2
        ld e,a
        ld d,0
        add hl,de
        jp c,e_damaged
        ld de,(DSECS)
        or a
        sbc hl,de
        jp nc,e_damaged
        ret

; The last sector of the disk repeats the header: a card cut short, on
; which blocks would be lost, is not written to.
trailer:
        ld hl,(DSECS)
        dec hl
        call dread
        ld hl,SECBUF
        ld de,HDRCPY
        ld b,16
trl1:   ld a,(de)
        cp (hl)
        jp nz,e_damaged
        inc hl
        inc de
        djnz trl1
        ret

; --- the directory ------------------------------------------------------------------
; Look for the FCB's name: Z when found, with its sector in SECBUF, DIRSEC
; and DIROFF; on the way the first free entry goes to FREEOK/FREESEC/FREEOFF.
findname:
        xor a
        ld (FREEOK),a
        ld hl,2
        ld (DIRSEC),hl
        ld a,(DDIR)
        ld (DIRCNT),a
fn1:    ld hl,(DIRSEC)
        call dread
        ld hl,SECBUF
        ld b,16
fn2:    ld a,(hl)
        or a
        jr nz,fn3
        ld a,(FREEOK)
        or a
        jr nz,fn6
        inc a
        ld (FREEOK),a
        ld (FREEOFF),hl
        ld de,(DIRSEC)
        ld (FREESEC),de
        jr fn6
fn3:    push hl
        push bc
        inc hl
        push ix
        pop de
        ld b,10
fn4:    ld a,(de)
        cp (hl)
        jr nz,fn5
        inc hl
        inc de
        djnz fn4
        pop bc
        pop hl
        ld (DIROFF),hl
        xor a
        ret
fn5:    pop bc
        pop hl
fn6:    ld de,32
        add hl,de
        djnz fn2
        ld hl,(DIRSEC)
        inc hl
        ld (DIRSEC),hl
        ld hl,DIRCNT
        dec (hl)
        jr nz,fn1
        or 1
        ret

; The entry found, copied to ENTRY.
keepentry:
        ld hl,(DIROFF)
        ld de,ENTRY
        ld bc,32
        ldir
        ret

; --- cluster arithmetic ---------------------------------------------------------------
; A = the clusters that HL bytes take (HL >= 1).
nclus:  dec hl                  ; sectors = (bytes - 1) / 512 + 1
        ld a,h
        srl a
        inc a
        ld b,a
        ld a,(DCLUS)            ; clusters = (sectors - 1) / C + 1
        ld c,a
        ld a,b
        ld b,0
ncl1:   inc b
        sub c
        jr z,ncl2
        jr nc,ncl1
ncl2:   ld a,b
        ret

; HL = first disk sector of cluster A (1-K).
clsect: dec a
        ld l,a
        ld h,0
        ld a,(DCLUS)
        call mul24
        ld a,(DDIR)
        add a,2
        ld e,a
        ld d,0
        add hl,de
        ret

; Z when A is a cluster of the disk (1-K).
isclus: or a
        jr z,iscl1
        push bc
        ld b,a
        ld a,(DKCL)
        cp b
        ld a,b
        pop bc
        jr c,iscl1
        cp a
        ret
iscl1:  or 1
        ret

; A = allocation entry of cluster A.
fatget: push hl
        ld l,a
        ld h,FATBUF/256
        ld a,(hl)
        pop hl
        ret

; Check the chain from cluster A for B clusters; it must end there.
chkchain:
        call isclus
        jp nz,e_damaged
        call fatget
        dec b
        jr z,chk1
        jr chkchain
chk1:   inc a                   ; the last one: 0xFF
        jp nz,e_damaged
        ret

; Free the chain from cluster A in FATBUF, as far as it is sound.
freechain:
        ld b,a
        ld a,(DKCL)
        ld c,a
        ld a,b
frc1:   call isclus
        ret nz
        ld l,a
        ld h,FATBUF/256
        ld a,(hl)
        ld (hl),0
        dec c
        jr nz,frc1
        ret

; Move REMAIN bytes between (IY) and the chain from cluster A, sector by
; sector: read when the carry is clear, write when it is set.
move:   ld (CLNOW),a
        push af
mv1:    ld a,(CLNOW)
        call clsect
        ld (MVSEC),hl
        ld a,(DCLUS)
        ld (CLLEFT),a
mv2:    ld hl,(MVSEC)
        call dsect
        ld hl,(REMAIN)          ; this sector: up to 512 bytes
        ld de,512
        or a
        sbc hl,de
        jr nc,mv3
        add hl,de
        ld d,h
        ld e,l
        ld hl,0
mv3:    ld (REMAIN),hl
        ex de,hl
        pop af
        push af
        jr c,mv4
        call rdsec
        jr mv5
mv4:    call wrsec
mv5:    ld hl,(REMAIN)
        ld a,h
        or l
        jr z,mv7
        ld hl,(MVSEC)           ; the next sector of the cluster
        inc hl
        ld (MVSEC),hl
        ld hl,CLLEFT
        dec (hl)
        jr nz,mv2
        ld a,(CLNOW)            ; or the first of the next cluster
        call fatget
        ld (CLNOW),a
        jr mv1
mv7:    pop af
        ret

; HL = 16-bit sum of REMAIN bytes from (IY). Keeps IY.
sumblk: push iy
        ld bc,(REMAIN)
        ld hl,0
        ld d,h
sum1:   ld a,b
        or c
        jr z,sum2
        ld e,(iy+0)
        add hl,de
        inc iy
        dec bc
        jr sum1
sum2:   pop iy
        ret

; IY = the FCB's address, REMAIN = its length.
fcbblock:
        ld l,(ix+F_ADDR)
        ld h,(ix+F_ADDR+1)
        push hl
        pop iy
        ld l,(ix+F_LEN)
        ld h,(ix+F_LEN+1)
        ld (REMAIN),hl
        ret

; --- the calls ----------------------------------------------------------------------
; Start the card and check disk A.
dkinit: push ix
        push iy
        ld (ERRSP),sp
        call mount
        jp leave

; Load a file. IX = FCB: name; type wanted (0: any); F_FLAGS bit 0: load at
; F_ADDR rather than where the file was saved from; F_LOW and F_HIGH the
; memory it may go to (F_HIGH 0: up to 0xFFFF). Back in the FCB: type,
; address, length; F_FLAGS bit 7 set when memory was written (also after a
; failure).
dkload: push ix
        push iy
        ld (ERRSP),sp
        res 7,(ix+F_FLAGS)
        call mount
        call findname
        jp nz,e_notfnd
        call keepentry
        ld a,(ix+F_TYPE)
        or a
        jr z,dkl1
        ld hl,ENTRY
        cp (hl)
        jr z,dkl1
        ld a,ERR_TYPE
        jp fail
dkl1:   ld a,(ENTRY)
        ld (ix+F_TYPE),a
        ld hl,(ENTRY+12)
        ld a,h
        or l
        jp z,e_damaged
        ld (ix+F_LEN),l
        ld (ix+F_LEN+1),h
        bit 0,(ix+F_FLAGS)
        jr nz,dkl2
        ld hl,(ENTRY+14)
        ld (ix+F_ADDR),l
        ld (ix+F_ADDR+1),h
dkl2:   ld e,(ix+F_LEN)         ; DE = the last byte, HL = the first
        ld d,(ix+F_LEN+1)
        dec de
        ld l,(ix+F_ADDR)
        ld h,(ix+F_ADDR+1)
        push hl
        add hl,de
        ex de,hl
        pop hl
        jp c,e_room             ; beyond 0xFFFF
        push hl                 ; first >= low
        ld c,(ix+F_LOW)
        ld b,(ix+F_LOW+1)
        or a
        sbc hl,bc
        pop hl
        jp c,e_room
        push hl                 ; last <= high - 1 (high 0: 0xFFFF)
        ld l,(ix+F_HIGH)
        ld h,(ix+F_HIGH+1)
        dec hl
        or a
        sbc hl,de
        pop hl
        jp c,e_room
        ex de,hl                ; clear of the workspace
        ld bc,SECBUF
        or a
        sbc hl,bc
        jr c,dkl4
        ex de,hl
        ld bc,WSEND
        or a
        sbc hl,bc
        jp c,e_room
dkl4:   call fatread
        ld hl,(ENTRY+12)
        call nclus
        ld b,a
        ld a,(ENTRY+11)
        call chkchain
        set 7,(ix+F_FLAGS)
        call fcbblock
        ld a,(ENTRY+11)
        or a                    ; read
        call move
        call fcbblock
        call sumblk
        ld de,(ENTRY+16)
        or a
        sbc hl,de
        jp z,leave
        ld a,ERR_BADFILE
        jp fail

; Save a file, replacing one of the same name. IX = FCB: name, type,
; address, length (1-65535, not beyond 0xFFFF).
dksave: push ix
        push iy
        ld (ERRSP),sp
        ld l,(ix+F_LEN)
        ld h,(ix+F_LEN+1)
        ld a,h
        or l
        jr z,dks0
        dec hl
        ld e,(ix+F_ADDR)
        ld d,(ix+F_ADDR+1)
        add hl,de
        jr nc,dks1
dks0:   ld a,ERR_RANGE
        jp fail
dks1:   call mount
        call trailer
        call fatread
        xor a
        ld (OLDCL),a
        call findname
        jr nz,dks2
        ld hl,(DIROFF)          ; the old file's entry takes the new one
        ld de,11
        add hl,de
        ld a,(hl)
        ld (OLDCL),a
        ld hl,(DIRSEC)
        ld (FREESEC),hl
        ld hl,(DIROFF)
        ld (FREEOFF),hl
        jr dks3
dks2:   ld a,(FREEOK)
        or a
        jr nz,dks3
        ld a,ERR_DIRFULL
        jp fail
dks3:   ld l,(ix+F_LEN)         ; take free clusters, first to last
        ld h,(ix+F_LEN+1)
        call nclus
        ld b,a                  ; B = still needed
        ld c,0                  ; C = the last one taken
        xor a
        ld (NEWCL),a
        ld hl,FATBUF+1
dks4:   ld a,(DKCL)
        inc a
        cp l
        jr z,dks9               ; no more clusters: full
        ld a,(hl)
        or a
        jr nz,dks6
        ld a,c
        or a
        jr nz,dks5
        ld a,l
        ld (NEWCL),a
        jr dks5a
dks5:   push hl
        ld e,l
        ld l,c
        ld (hl),e
        pop hl
dks5a:  ld c,l
        ld (hl),0xFF
        dec b
        jr z,dks7
dks6:   inc l
        jr dks4
dks9:   ld a,ERR_FULL
        jp fail
dks7:   call fcbblock           ; the data, then the table, then the entry
        call sumblk
        ld (SUM),hl
        ld a,(NEWCL)
        scf
        call move
        call fatwrite
        ld hl,(FREESEC)
        call dread
        ld hl,(FREEOFF)
        ld a,(ix+F_TYPE)
        ld (hl),a
        inc hl
        push ix
        pop de
        ex de,hl
        ld bc,10
        ldir
        ex de,hl
        ld a,(NEWCL)
        ld (hl),a
        inc hl
        ld a,(ix+F_LEN)
        ld (hl),a
        inc hl
        ld a,(ix+F_LEN+1)
        ld (hl),a
        inc hl
        ld a,(ix+F_ADDR)
        ld (hl),a
        inc hl
        ld a,(ix+F_ADDR+1)
        ld (hl),a
        inc hl
        ld de,(SUM)
        ld (hl),e
        inc hl
        ld (hl),d
        inc hl
        ld b,14
dks8:   ld (hl),0
        inc hl
        djnz dks8
        ld hl,(FREESEC)
        call dwrite
        ld a,(OLDCL)            ; only now is the old file's space free
        or a
        jp z,leave
        call freechain
        call fatwrite
        jp leave

; Delete a file. IX = FCB: name.
dkkill: push ix
        push iy
        ld (ERRSP),sp
        call mount
        call findname
        jp nz,e_notfnd
        ld hl,(DIROFF)          ; the entry goes first, then its clusters
        ld de,11
        add hl,de
        ld a,(hl)
        ld (OLDCL),a
        ld hl,(DIROFF)
        ld b,32
dkk1:   ld (hl),0
        inc hl
        djnz dkk1
        ld hl,(DIRSEC)
        call dwrite
        call fatread
        ld a,(OLDCL)
        call freechain
        call fatwrite
        jp leave

; List the files. HL = a routine called for each one with IX = the FCB
; filled in (name, type, address, length) and HL = a line of text about it
; (zero-terminated); it may change any register but IX and must not call
; the disk. Back: BC = free space in KB, HL = a line of text saying so.
dkdir:  push ix
        push iy
        ld (ERRSP),sp
        ld (CBACK),hl
        call mount
        call fatread
        ld hl,2
        ld (DIRSEC),hl
        ld a,(DDIR)
        ld (DIRCNT),a
dkd1:   ld hl,(DIRSEC)
        call dread
        ld hl,SECBUF
        ld b,16
dkd2:   ld a,(hl)
        or a
        jr z,dkd3
        push hl
        push bc
        call dirfile
        pop bc
        pop hl
dkd3:   ld de,32
        add hl,de
        djnz dkd2
        ld hl,(DIRSEC)
        inc hl
        ld (DIRSEC),hl
        ld hl,DIRCNT
        dec (hl)
        jr nz,dkd1
        call trailer            ; a disk cut short has no free space to offer
        ld a,(DKCL)             ; free clusters times C / 2 KB
        ld b,a
        ld hl,FATBUF+1
        ld de,0
dkd4:   ld a,(hl)
        or a
        jr nz,dkd5
        inc de
dkd5:   inc hl
        djnz dkd4
        ex de,hl
        ld a,(DCLUS)
        call mul24
        srl h
        rr l
        push hl
        ld de,LINE
        call fmtnum
        ld hl,kbfree
        ld bc,9
        ldir
        pop bc
        ld hl,LINE
        jp leave
kbfree: db " KB free",0

; The entry at HL (in SECBUF) to the FCB and a line, then the callback.
dirfile:
        push hl
        ld a,(hl)
        ld (ix+F_TYPE),a
        inc hl
        push ix
        pop de
        ld bc,10
        ldir
        inc hl                  ; past the first cluster
        ld a,(hl)
        ld (ix+F_LEN),a
        inc hl
        ld a,(hl)
        ld (ix+F_LEN+1),a
        inc hl
        ld a,(hl)
        ld (ix+F_ADDR),a
        inc hl
        ld a,(hl)
        ld (ix+F_ADDR+1),a
        pop hl
        inc hl                  ; "NAME       PRG   123"
        ld de,LINE
        ld b,10
dirf1:  ld a,(hl)
        cp 0x20
        jr c,dirf2
        cp 0x7F
        jr c,dirf3
dirf2:  ld a,'?'
dirf3:  ld (de),a
        inc hl
        inc de
        djnz dirf1
        ld a,' '
        ld (de),a
        inc de
        ld a,(ix+F_TYPE)
        ld hl,typprg
        cp 1
        jr z,dirf4
        ld hl,typbin
        cp 2
        jr z,dirf4
        ld hl,typunk
dirf4:  ld bc,3
        ldir
        ld a,' '
        ld (de),a
        inc de
        ld l,(ix+F_LEN)
        ld h,(ix+F_LEN+1)
        ld a,' '
        call fmtnum
        push ix
        call dirf5
        pop ix
        ret
dirf5:  ld hl,(CBACK)           ; into the callback, HL = the line
        push hl
        ld hl,LINE
        ret

typprg: db "PRG"
typbin: db "BIN"
typunk: db "???"

; The digits of HL at DE and a 0 after them; DE is left on the 0. With
; A = ' ' the number takes five columns, with A = 0 only its digits.
fmtnum: ld (OUTP),de
        ld (PADCH),a
        push bc
        ld c,0                  ; a digit has been written
        ld de,10000
        call fmtdig
        ld de,1000
        call fmtdig
        ld de,100
        call fmtdig
        ld de,10
        call fmtdig
        ld c,1
        ld de,1
        call fmtdig
        ld de,(OUTP)
        xor a
        ld (de),a
        pop bc
        ret
fmtdig: xor a
fmtd1:  or a
        sbc hl,de
        jr c,fmtd2
        inc a
        jr fmtd1
fmtd2:  add hl,de
        ld b,a
        or c
        jr nz,fmtd3
        ld a,(PADCH)            ; a leading zero
        or a
        ret z
        jr fmtd4
fmtd3:  ld c,1
        ld a,b
        add a,'0'
fmtd4:  push de
        ld de,(OUTP)
        ld (de),a
        inc de
        ld (OUTP),de
        pop de
        ret

        if $ > 0xF000
        rom_too_long
        endif
        defs 0xF000-$
