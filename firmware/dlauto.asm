; AUTO: line numbers for the editor.

; AUTO [start [, step]]: the editor offers each line's number, from start
; (10) by step (10, at most 255); a line left with its number alone ends it.
stauto: call skipsp
        ld hl,10
        ld c,l
        call isend
        jr z,staut2
        call expr
        push hl
        call skipsp
        ld c,10
        cp ','
        jr nz,staut1
        inc de
        call expr
        ld a,h
        or a
        jp nz,e_illegal
        or l
        jp z,e_illegal
        ld c,l
staut1: pop hl
staut2: ld (AUTOLN),hl
        ld a,c
        ld (AUTOST),a
        ret
; Before a line is read at the prompt: the number offered.
autopr: ld a,(AUTOST)
        or a
        ret z
        ld hl,(AUTOLN)
        call prtuns
        ld a,' '
        jp putc
; A numbered line entered (HL, text at DE): stored, and the next number
; offered; its number alone ends AUTO, with no line changed.
autoed: ld a,(AUTOST)
        or a
        jp z,editline
        call skipsp
        or a
        jr z,autoff
        push hl
        call editline
        pop hl
        ld a,(AUTOST)
        call addhla
        ld (AUTOLN),hl
        ld a,h                  ; on up to 65279
        inc a
        ret nz
autoff: xor a
        ld (AUTOST),a
        ret
