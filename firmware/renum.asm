; RENUM [new [, old [, step]]]: the lines from old (the first line) on
; numbered new (10), new + step (10) ..., and each line number after GOTO,
; GOSUB, THEN, ELSE, RESTORE and in ON lists that names one of them changed
; with it; a number that names no line stays as it is. Illegal quantity,
; with nothing changed, when a new number would pass 65529 or not be above
; the lines before old.
;
; TMP1 holds step, TMP2 new, TMP3 the first line renumbered. The numbers
; in the text are changed first, while the lines keep their old numbers.
strenum:
        ld hl,10
        call rnarg
        push hl                 ; new
        ld hl,0
        call rnarg
        push hl                 ; old
        ld hl,10
        call rnarg
        ld (TMP1),hl
        ld a,h
        or l
        jp z,e_illegal
        call skpend
        jp nz,e_syntax
        pop bc
        call findline
        ld (TMP3),hl
        pop bc
        ld (TMP2),bc
        push de
        ex de,hl
        call findline           ; the lines before old: all below new?
        sbc hl,de               ; (findline leaves carry clear)
        jp c,e_illegal
        ld c,0
        call rnwalk             ; every new number in range
        ld hl,PROGBASE
rnr1:   ld a,(hl)
        inc hl
        or (hl)
        jr z,rnr4
        inc hl
        inc hl
rnr2:   inc hl                  ; the text, as relink reads it
        ld a,(hl)
        or a
        jr z,rnr3
        cp LNUM
        jr nz,rnr2
        inc hl
        push hl
        ld c,(hl)
        inc hl
        ld b,(hl)
        call rnfind             ; its line's new number, if it has one
        pop hl
        jr nz,rnr2a
        ld (hl),e
rnr2a:  inc hl
        jr nz,rnr2
        ld (hl),d
        jr rnr2
rnr3:   inc hl
        jr rnr1
rnr4:   ld c,1                  ; then the lines' own numbers
        call rnwalk
        pop de
        ret

; An argument of RENUM, HL when it is left out; the ',' after it passed.
rnarg:  call skpcom
        jr z,rnarg1
        call isend
        ret z
        call expr
        call skpcom
        ret nz
rnarg1: inc de
        ret

; The lines from the first renumbered, DE the new number of each; with C
; not 0 each takes its number. Illegal quantity at a number outside
; 1-65529.
rnwalk: ld hl,(TMP3)
        ld de,(TMP2)
rnw1:   ld a,(hl)
        inc hl
        or (hl)
        ret z
        push hl
        inc c
        dec c
        jr z,rnw2
        inc hl
        ld (hl),e
        inc hl
        ld (hl),d
rnw2:   ld hl,65528             ; (carry clear from the or)
        dec de
        sbc hl,de
        inc de
        jp c,e_illegal
        pop hl
        ld a,(hl)               ; the next line
        dec hl
        ld l,(hl)
        ld h,a
        push hl
        ld hl,(TMP1)
        add hl,de
        jr nc,rnw3
        sbc hl,hl               ; beyond 65535: out of range from here on
rnw3:   ex de,hl
        pop hl
        jr rnw1

; Line BC among the lines renumbered: Z and DE its new number, else NZ.
; The new numbers are counted in HL', by step in DE', as the lines go by
; (a program's every reference passes here: the loop is kept short).
rnfind: ld hl,(TMP3)
        exx
        ld hl,(TMP2)
        ld de,(TMP1)
        exx
rnf1:   ld e,(hl)
        inc hl
        ld d,(hl)
        ld a,d
        or e
        jr z,rnf3               ; the end
        inc hl
        ld a,(hl)
        cp c
        jr nz,rnf2
        inc hl
        ld a,(hl)
        cp b
        jr z,rnf4
rnf2:   exx
        add hl,de
        exx
        ex de,hl
        jr rnf1
rnf3:   inc a
        ret
rnf4:   exx
        push hl
        exx
        pop de
        ret
