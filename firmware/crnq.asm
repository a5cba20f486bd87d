; Part of the tokeniser (keywords.asm).

; Copy up to and with the next '"': carry when the line ends first.
crnq:   ld a,(hl)
        cp 1
        ret c
        ld (de),a
        inc hl
        inc de
        cp '"'
        jr nz,crnq
        ret
; (From dialect.asm.)
; An optional ", n" with n below B -> A = n; A = C when the statement ends
; there instead.
optnum: call skpcom
        ld a,c
        ret nz
        inc de
        ld c,b
        jp exprbelow


