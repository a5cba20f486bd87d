; A square wave on the sound line: 100 cycles high, 100 low, forever.
        org 0
        di
loop:   ld a, 0x01      ; 7
        out (0xAF), a   ; 11
        ld b, 5         ; 7
hi:     djnz hi         ; 13 x 4 + 8
        nop
        xor a           ; 4
        out (0xAF), a   ; 11
        ld b, 5
lo:     djnz lo
        jr loop         ; 12
        defs 0x4000 - $
