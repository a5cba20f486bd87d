; SOUND with three arguments, USR, the codes of user characters.

; SOUND p, d, v (three arguments): a tone of 12500 / p Hz for d fiftieths
; of a second; v is the volume, of which the one-bit line knows only 0
; (silence) and the others. From stsound with HL = p, BC = d.
snd3:   inc de
        push hl
        push bc
        ld c,16
        call exprbelow          ; v
        pop bc
        pop hl
        push af
        push de
        push bc
        ld b,h
        ld c,l
        ld hl,12500
        call udiv
        pop bc
        pop de
        pop af
        or a
        jp nz,tone
        ld hl,1000
        jp tonem

; USR(a): calls machine code at a; the value is what it leaves in HL.
fnusr:  call parexpr
        push de
        call jphl
        pop de
        jp fltuns

; A user character's code below 128: 0-7 or 32-127 (the rows the chip's
; pointers reach), else Illegal quantity. Preserves A.
udcode: cp 8
        ret c
        cp 32
        jp c,e_illegal
        ret

