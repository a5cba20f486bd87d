; The user characters of SETET and SETEG, and hexadecimal digits.

; SETET code, "hex" / SETEG code, "hex": user character code (0-7, 32-127)
; of ET or EG drawn from 20 hexadecimal digits, two a line from the top,
; the first digit's bit 3 the leftmost dot; missing digits are blank lines.
stsete: ld a,(de)
        inc de
        ld c,0
        cp 'T'
        jr z,stset1
        ld c,0x80               ; bit 7: the set of EG (block 7)
        cp 'G'
        jp nz,e_syntax
stset1: push bc
        ld c,128
        call exprbelow
        call udcode
        pop bc
        or c
        push af
        call expcom
        call strexpr
        pop af
        push de
        ld c,a
        ld d,(hl)               ; digits left
        inc hl
        ld b,0                  ; the line
stset2: call hexnib
        rlca
        rlca
        rlca
        rlca
        ld e,a
        call hexnib
        or e
        push hl
        call udline
        pop hl
        inc b
        ld a,b
        cp 10
        jr c,stset2
        pop de
        ret

