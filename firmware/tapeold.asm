; CLOAD of a program saved by an earlier version of this BASIC.

; An old program, at CLADR: each line entered again, its tokens written
; out as their words first.
cldold: call donew
        ld hl,(CLADR)
cldo4:  ld e,(hl)
        inc hl
        ld d,(hl)
        inc hl
        inc hl
        ld a,e
        and d
        inc a
        jp z,cldend
        push de
        ld de,INBUF
cldo5:  ld a,d
        cp (INBUF+0xF0)/256
        jr nz,cldo5a
        ld a,e
        cp (INBUF+0xF0)&0xFF
        jp nc,e_toolong
cldo5a: ld a,(hl)
        inc hl
        or a
        jr z,cldo7
        cp 0x80
        jr c,cldo6
        cp 0xD1
        jr nc,cldo6
        push hl
        ld hl,oldmap-0x80
        add a,l
        ld l,a
        jr nc,cldo5b
        inc h
cldo5b: ld a,(hl)
        call kwcopy
        pop hl
        cp '('                  ; TAB( and SPC( hold their parenthesis
        jr nz,cldo5
        ld a,(hl)
        cp '('
        jr nz,cldo5
        inc hl
        jr cldo5
cldo6:  ld (de),a
        inc de
        jr cldo5
cldo7:  ld (de),a
        ld (OLDP),hl
        call crunch
        pop hl
        ld de,CRBUF
        call editline
        ld hl,(OLDP)
        jr cldo4

; The tokens of earlier versions, by their value from 0x80.
oldmap: db 0x80,0x81,0x82,0x84,0x8A,0x88,0x8C,0x8D,0x8E,0x8F,0x94,0x87,0x96,0x89,0xB1,0xE0,0x93,0xE1,0x9F,0x85,0xE2,0xE3,0xA1,0x9E,0x9D,0x91,0x97,0x83,0x86,0x8B,0x95,0xB6,0xB3,0xB8,0xBE,0xBF,0xB7,0xE5,0xD2,0xE6,0xCB,0xC5,0xD3,0xD6,0xD5,0xC3,0xC7,0xDC,0xDD,0xDF,0xDE,0xD4,0xE7,0xB2,0xB5,0xE4,0xC4,0xE8,0xE9,0x9C,0xEA,0x9B,0xEB,0xCA,0xCF,0xCE,0xD0,0xD1,0xCD,0xCC,0x90,0xEC,0x92,0xED,0xEE,0xEF,0xF0,0xF1,0xB4,0x98,0xC9

; CLOAD of a memory block.
cldmem: call found
        ld hl,(CLADR)
        ld a,h
        or l
        jr nz,cldm1
        ld hl,(HDR+16)
cldm1:  ld bc,(HDR+18)
        call cldata
        jp nz,e_tape
        xor a
        out (0xAF),a
        pop de
        ret

; Optional "name" -> TNAME (6 characters in upper case, padded with 0).
