; CSAVE and CLOAD. A block on tape (offsets from its first byte):
;   0-9   ten 0xD3
;   10    type: 0x20 BASIC program, 'M' memory
;   11-16 name, padded with 0; 17 = 0
;   18-22 the line a program runs from once loaded, in ASCII digits padded
;         with 0 (all 0: it does not run); 23 protection, 24-25 0
;   26-27 start address (PROGBASE for a program), 28-29 length, 30-31
;         16-bit sum of the data bytes
;   32-41 ten 0xD6, then the data (a program: its lines and the end link),
;   then ten 0.
; HDR holds bytes 10-31. Blocks of earlier versions of this BASIC (the sum
; of bytes 10-30 in 31, bytes 24-30 0) are recognised and converted.

TYPEBAS: equ 0x20
TYPEMEM: equ 'M'

; CSAVE "name" saves the program; CSAVE "name",start,length a block of
; memory.
stcsave:
        call getname
        ld hl,HDR
        ld b,22
stcs1:  ld (hl),0
        inc hl
        djnz stcs1
        ld hl,TNAME
        push de
        ld de,HDR+1
        ld bc,6
        ldir
        pop de
        call skpcom
        jr nz,stcs2
        inc de
        call expr
        ld (HDR+16),hl
        call cexpr
        ld (HDR+18),hl
        ld a,TYPEMEM
        jr stcs3
stcs2:  ld hl,PROGBASE
        ld (HDR+16),hl
        ld hl,(PROGEND)
        inc hl
        inc hl
        ld bc,PROGBASE
        or a
        sbc hl,bc
        ld (HDR+18),hl
        ld a,TYPEBAS
stcs3:  ld (HDR),a
        push de
        ld hl,(HDR+16)
        ld bc,(HDR+18)
        call sum16
        ld (HDR+20),hl
        ld a,0x02               ; motor on
        out (0xAF),a
        call leader
        ld a,0xD3
        ld b,10
        call wrrep
        ld hl,HDR
        ld bc,22
        call wrblk
        ld a,0xD6
        ld b,10
        call wrrep
        ld hl,(HDR+16)
        ld bc,(HDR+18)
        call wrblk
        xor a
        ld b,9
        call wrrep
        call wrtrail
        xor a
        out (0xAF),a
        pop de
        ret

wrtrail:
        xor a                   ; the tenth 0
        jp trjump

; Trailer: the byte in A, then 1 bits.
trailer:
        call wrbyte
        push bc
        push de
        ld de,200
trail1: scf
        call wbit
        dec de
        ld a,d
        or e
        jr nz,trail1
        pop de
        pop bc
        ret

; The write routine comes back with carry set when the emulator refuses
; the byte (a write-protected tape): a Tape error.
wrrep:  or a
        call wrbyte
        jp c,e_tape
        djnz wrrep
        ret

wrblk:  ld a,b
        or c
        ret z
        ld a,(BRKFLG)
        or a
        jp nz,dobreak
        ld a,(hl)
        call wrbyte             ; (carry clear before)
        jp c,e_tape
        inc hl
        dec bc
        jr wrblk

; HL = 16-bit sum of BC bytes from HL. Preserves DE.
sum16:  push de
        ld de,0
sum16a: ld a,b
        or c
        jr z,sum16c
        ld a,(hl)
        add a,e
        ld e,a
        jr nc,sum16b
        inc d
sum16b: inc hl
        dec bc
        jr sum16a
sum16c: ex de,hl
        pop de
        ret

; Next tape byte; a time-out is a tape error, DELTA stops. Either leaves an
; empty program if the program area was being overwritten.
rdb:    call rdbyte
        jr c,rdb1
        push af
        ld a,(BRKFLG)
        or a
        jr nz,rdb2
        pop af
        ret
rdb1:   call rdbdrop
        jp e_tape
rdb2:   call rdbdrop
        jp dobreak
rdbdrop:
        ld a,(LDDATA)
        or a
        ret z
        xor a
        ld (LDDATA),a
        jp donew

; CLOAD ["name"][,address]: the named block, or the first. A program takes
; the place of the one in memory and runs from the block's line if it names
; one; a memory block goes where it was saved from, or to address.
stcload:
        xor a
        ld (LDDATA),a
        call getname
        ld hl,0
        ld (CLADR),hl
        call skpcom
        jr nz,cld00
        inc de
        call expr
        ld (CLADR),hl
cld00:  push de
        ld a,0x02
        out (0xAF),a
        call sync
        jp c,e_tape
cld0:   ld b,0                  ; run of 0xD3 bytes
cld1:   call rdb
        cp 0xD3
        jr nz,cld2
        inc b
        jr nz,cld1
        dec b
        jr cld1
cld2:   ld c,a
        ld a,b
        cp 4
        jr c,cld0
        ld hl,HDR
        ld (hl),c
        inc hl
        ld b,21
cld3:   call rdb
        ld (hl),a
        inc hl
        djnz cld3
        ld b,10
cld5:   call rdb
        cp 0xD6
        jr nz,cld0
        djnz cld5
        ld hl,HDR+14            ; an earlier version's block?
        ld b,7
        xor a
cldo1:  or (hl)
        inc hl
        djnz cldo1
        ld c,a
        ld hl,HDR
        ld b,21
        xor a
cldo2:  add a,(hl)
        inc hl
        djnz cldo2
        sub (hl)
        or c
        ld (OLDFRM),a           ; 0: an old one, its fields moved to their places
        jr nz,cld6a
        ld hl,HDR+8
        ld de,HDR+16
        ld bc,6
        ldir
        ld hl,HDR+8
        ld b,8
cldo3:  ld (hl),a
        inc hl
        djnz cldo3
cld6a:  ld a,(TNAME)
        or a
        jr z,cld7
        ld hl,TNAME
        ld de,HDR+1
        ld b,6
cld6:   ld a,(de)
        cp (hl)
        jp nz,cldskip
        inc hl
        inc de
        djnz cld6
cld7:   ld a,(HDR)
        cp TYPEMEM
        jp z,cldmem
        cp TYPEBAS
        jp nz,cldskip
        call found
        ld bc,(HDR+18)          ; an old one is read to the top of memory first
        ld hl,PROGBASE
        ld a,(OLDFRM)
        or a
        jr nz,cld7b
        call strtop
        ld bc,(HDR+18)
        or a
        sbc hl,bc
        jp c,e_memory
cld7b:  ld (CLADR),hl
        push hl
        add hl,bc
        ex de,hl
        call strtop
        or a
        sbc hl,de
        pop hl
        jp c,e_memory
        ld a,1
        ld (LDDATA),a
        ld bc,(HDR+18)
        call cldata
        jr nz,cldbad
        xor a
        ld (LDDATA),a
        ld a,(OLDFRM)
        or a
        jp z,cldold
        ld hl,(HDR+18)          ; it must end with the end link, where its
        ld de,PROGBASE-2        ; lines lead
        add hl,de
        ld a,(hl)
        inc hl
        or (hl)
        jr nz,cldbad
        dec hl
        push hl
        call relink
        pop de
        ld hl,(PROGEND)
        or a
        sbc hl,de
        jr nz,cldbad
cldend: xor a
        out (0xAF),a
        call clrvars
        pop de
        ld de,HDR+8             ; its line, if it names one
        ld a,(de)
        or a
        jp z,ready
        call getnum
        jp gotohl
cldbad: call donew
        jp e_tape

; Name of the block in HDR, then a new line.
prthname:
        ld hl,HDR+1
        ld b,6
prthn1: ld a,(hl)
        or a
        jr z,prthn2
        call putc
        inc hl
        djnz prthn1
prthn2: jp crlf
