; Hexadecimal digits, for &"..." and SETET (placed before 0x0033).

; The next hexadecimal digit of the string at HL (D characters left) -> A;
; 0 when none is left, Illegal quantity for another character.
hexnib: xor a
        or d
        ret z
        dec d
        ld a,(hl)
        inc hl
        call hexdig
        ret nc
        jp e_illegal

; A character -> its value as a hexadecimal digit (carry clear), or carry
; set when it is none.
hexdig: call toupper
        sub '0'
        ret c
        cp 10
        ccf
        ret nc
        sub 7
        cp 10
        ret c
        cp 16
        ccf
        ret

