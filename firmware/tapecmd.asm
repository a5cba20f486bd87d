; CSAVE and CLOAD. A program block on tape (offsets from its first byte):
;   0-9   ten 0xD3
;   10    type, 0x20 = BASIC program
;   11-16 name, padded with 0; 17 = 0
;   18-19 start address, 20-21 length, 22-23 16-bit sum of the data bytes
;   24-30 0; 31 = 8-bit sum of bytes 10-30
;   32-41 ten 0xD6
;   then the data (the program records and the end marker), the 16-bit sum
;   again, and a 0xFF trailer byte.
; HDR holds bytes 10-31.

TYPEBAS: equ 0x20

; Optional "name" -> TNAME (6 characters in upper case, padded with 0).
getname:
        ld hl,TNAME
        ld b,8
getnm1: ld (hl),0
        inc hl
        djnz getnm1
        call skipsp
        call isend
        ret z
        call strexpr
        ld a,(hl)
        inc hl
        cp 7
        jr c,getnm2
        ld a,6
getnm2: or a
        ret z
        push de
        ld de,TNAME
        ld b,a
getnm3: ld a,(hl)               ; names are kept in upper case
        call toupper
        ld (de),a
        inc hl
        inc de
        djnz getnm3
        pop de
        ret

stcsave:
        call getname
        push de
        ld hl,HDR
        ld b,22
stcs1:  ld (hl),0
        inc hl
        djnz stcs1
        ld a,TYPEBAS
        ld (HDR),a
        ld hl,TNAME
        ld de,HDR+1
        ld bc,6
        ldir
        ld hl,PROGBASE
        ld (HDR+8),hl
        ld hl,(PROGEND)
        inc hl
        inc hl
        ld de,PROGBASE
        or a
        sbc hl,de
        ld (HDR+10),hl
        ld b,h
        ld c,l
        ld hl,PROGBASE
        call sum16
        ld (HDR+12),hl
        ld hl,HDR
        ld b,21
        xor a
stcs2:  add a,(hl)
        inc hl
        djnz stcs2
        ld (hl),a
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
        ld hl,PROGBASE
        ld bc,(HDR+10)
        call wrblk
        ld hl,(HDR+12)
        ld a,l
        call wrbyte
        ld a,h
        call wrbyte
        call wrtrail
        xor a
        out (0xAF),a
        pop de
        ret

wrtrail:
        ld a,0xFF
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

stcload:
        xor a
        ld (LDDATA),a
        call getname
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
        ld hl,HDR
        ld b,21
        xor a
cld4:   add a,(hl)
        inc hl
        djnz cld4
        cp (hl)
        jr nz,cld0              ; not a header
        ld b,10
cld5:   call rdb
        cp 0xD6
        jr nz,cld0
        djnz cld5
        ld a,(HDR)
        cp TYPEBAS
        jp nz,cldskip
        ld a,(TNAME)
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
cld7:   call prtin
        db "Found ",0
        call prthname
        ld hl,(HDR+10)          ; it must fit below the stack reserve
        ld a,h
        or a
        jr nz,cld7a
        ld a,l
        cp 2
        jp c,e_tape
cld7a:  ld de,PROGBASE
        add hl,de
        ex de,hl
        ld hl,(STKTOP)
        ld bc,0-STKRES
        add hl,bc
        or a
        sbc hl,de
        jp c,e_memory
        ld a,1
        ld (LDDATA),a
        ld hl,PROGBASE
        ld bc,(HDR+10)
        ld de,0
cld8:   ld a,b
        or c
        jr z,cld9
        call rdb
        ld (hl),a
        add a,e
        ld e,a
        jr nc,cld8a
        inc d
cld8a:  inc hl
        dec bc
        jr cld8
cld9:   call rdb
        ld l,a
        call rdb
        ld h,a
        or a
        sbc hl,de
        jr nz,cldbad
        ld hl,(HDR+12)
        sbc hl,de
        jr nz,cldbad
        xor a
        ld (LDDATA),a
        ld hl,(HDR+10)
        ld de,PROGBASE-2
        add hl,de
        ld (PROGEND),hl
        ld a,(hl)
        inc hl
        and (hl)
        inc a
        jr nz,cldbad
        xor a
        out (0xAF),a
        call clrvars
        jp ready
cldbad: call donew
        jp e_tape

; Another program: skip its data and checksum, look further.
cldskip:
        call prtin
        db "Skip ",0
        call prthname
        ld bc,(HDR+10)
        inc bc
        inc bc
cldsk1: call rdb
        dec bc
        ld a,b
        or c
        jr nz,cldsk1
        jp cld0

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
