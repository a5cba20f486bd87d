; The dialect's INIT, CURSORX/CURSORY and the service row (see dialect.asm).

; INIT [paper [, ink]]: the screen cleared in the paper colour (the margin
; too), the ink for what is printed next; plain text, scrolling on.
stinit: call skpend
        jr z,stini2
        ld c,8
        call exprbelow          ; paper
        push af
        ld a,(ATTR)             ; the ink stays when not given
        rrca
        rrca
        rrca
        rrca
        and 7
        ld c,a
        ld b,8
        call optnum
        rlca
        rlca
        rlca
        rlca
        pop bc
        or b
        ld (ATTR),a
stini2: xor a
        ld (TXTB),a
        ld (PAGEFL),a
        jp cls

; Output of C in the service row (CURSORY 24), from scrput: the characters
; wrap within the row; a carriage return goes on below the bottom row.
svcput: cp 0x0D
        jr z,svcnl
        cp ' '
        ret c
        ld hl,(CURX)
        ld h,0
        ld a,(TXTB)
        ld b,a
        call txtattr
        ld a,d
        and 0xF0                ; no double size in the one row
        ld d,a
        ld a,c
        cp 0x80
        jr c,svc1
        and 0x7F
        ld d,0x80
svc1:   call vputb
        ld a,l
        inc a
        cp 40
        jr c,svc2
        xor a
svc2:   ld (CURX),a
        ret
svcnl:  ld a,23
        ld (CURY),a
        jp newline

