; The keyword table's words by token (keywords.asm).

; HL = the word of token A + 0x80 (Z when A is 0). Preserves DE.
kwfind: ld hl,kwtab
        or a
        ret z
        ld b,a
kwf1:   bit 7,(hl)
        inc hl
        jr z,kwf1
        djnz kwf1
        ret

