; A few forms for morvix-disasm: words, index displacements, relative
; jumps, prefixed pages, and a last instruction cut short by the file's end.
        org 0x4000
        jp 0x1000
        ld (ix+5), 0x3f
        bit 0, (iy-2)
loop:   djnz loop
        out (0xaf), a
        in a, (0x80)
        ldir
        ld ixh, 0x12
        jp (hl)
        ld a, 7
        db 0x01, 0x34           ; LD BC,nn without its last byte
