; The dialect's CURSORX and CURSORY (see dialect.asm).

; CURSORX column / CURSORY row: where the next character goes, column 0-39,
; row 0-23 or 24, the service row at the top (the status line). Printing
; there overwrites the row, as after LOCATE.
stcursor:
        ld a,(de)
        inc de
        ld hl,CURX
        ld c,40
        cp 'X'
        jr z,stcur1
        inc hl
        ld c,25
        cp 'Y'
        jp nz,e_syntax
stcur1: push hl
        call exprbelow
        pop hl
        ld (hl),a
        ld a,1
        ld (LOCFLG),a
        ret

