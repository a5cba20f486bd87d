; The rows of the screen: the copy of their characters and scrolling.
;
; SHADOW holds the 24 rows of 40 characters as a ring: screen row y is row
; (y + SHTOP) mod 24 of it, so that a scroll moves no byte of it.

; Address in the shadow of row H, column L -> HL. Preserves BC, DE.
shaddr: push de
        ld a,(SHTOP)
        add a,h
        cp 24
        jr c,shad1
        sub 24
shad1:  ld e,a
        ld d,0
        ld a,l                  ; the column
        ex de,hl
        add hl,hl               ; + 40 * the ring's row
        add hl,hl
        add hl,hl
        ld d,h
        ld e,l
        add hl,hl
        add hl,hl
        add hl,de
        ld de,SHADOW
        add hl,de
        call addhla
        pop de
        ret

; After the chip has cleared the screen: the copy blank, every row plain in
; the colours of ATTR.
clrrows:
        ld hl,SHADOW
        ld (hl),' '
        ld de,SHADOW+1
        ld bc,959
        ldir
        xor a
        ld (SHTOP),a
        ld hl,LINKS
        ld b,24
clrrs1: ld (hl),a
        inc hl
        djnz clrrs1
        ld a,(ATTR)
        ld (PLAINA),a
        ld a,0xFF
        ld (BLANKR),a
        ret

; A stopping move of a row, code A (MVB 0xD5, MVT 0xF5): memory row C into
; memory row B, from column 0, when both pointers are at column 0 already
; (vcol0), as a stopping move leaves them: only the rows are set.
; Preserves BC, DE, HL.
vmovey: push af
        call vwait
        ld a,0x24
        out (0x8F),a
        ld a,b
        out (0xCF),a
        ld a,0x26
        out (0x8F),a
        ld a,c
        out (0xCF),a
        ld a,0x28
        out (0x8F),a
        pop af
        out (0xCF),a
        ret
; Both pointers to column 0.
vcol0:  push af
        call vwait
        ld a,0x25
        out (0x8F),a
        xor a
        out (0xCF),a
        ld a,0x27
        out (0x8F),a
        xor a
        out (0xCF),a
        pop af
        ret

; One row of the scroll: memory row C into B, by MVB when both are plain
; (their LINKS at HL and HL + 1), else MVT; HL, B and C on to the next.
SCRROW: macro
        ld a,(hl)
        inc hl
        or (hl)
        and 2
        ld a,0xD5
        jr z,$+4
        ld a,0xF5
        call vmovey
        inc b
        inc c
        endm

; Scroll the screen up one row: each row is copied from the row below by a
; stopping move, of the characters alone (MVB) when both rows are plain, of
; all three bytes (MVT) otherwise. The bottom row is then made blank in the
; colours of ATTR: a space at its column 0, copied on along the row by a
; move from each cell into the next (of the characters alone when the row
; and ATTR are plain).
scroll: push bc
        push de
        push hl
        ld a,0xFF               ; every row is written
        ld (BLANKR),a
        ld hl,LINKS
        ld bc,0x0809            ; B destination, C source memory row
        call vcol0
        SCRROW                  ; the first row; while the chip moves it,
        push hl                 ; the copy's first row made blank: it comes
        push bc                 ; back as the bottom row
        ld hl,0
        call shaddr
        ld (hl),' '
        ld d,h
        ld e,l
        inc de
        ld bc,39
        ldir
        pop bc
        pop hl
scroll1:
        SCRROW
        ld a,c
        cp 32
        jr c,scroll1
        ld hl,LINKS+1           ; the rows' marks move up with them
        ld de,LINKS
        ld bc,23
        ldir
        ld a,(INPY)
        cp 24
        jr nc,scroll3
        dec a
        ld (INPY),a
scroll3:
        ld a,(SHTOP)            ; the copy turns round
        inc a
        cp 24
        jr c,scroll4
        xor a
scroll4:
        ld (SHTOP),a
        ld a,(PLAINA)
        ld b,a
        ld a,(ATTR)
        ld e,a
        cp b
        ld hl,LINKS+23
        ld a,0xF9               ; MVT, auxiliary -> main, stop at end of row
        jr nz,scroll5
        bit 1,(hl)
        jr nz,scroll5
        ld a,0xD9               ; MVB
scroll5:
        ld (hl),0               ; (vputat marks it again in other colours)
        push af
        ld hl,0x1F00
        ld a,' '
        call vputat
        call vwait
        ld a,0x24               ; the auxiliary pointer on the cell, the main
        out (0x8F),a            ; one on the next
        ld a,h
        out (0xCF),a
        ld a,0x25
        out (0x8F),a
        xor a
        out (0xCF),a
        ld a,0x27
        out (0x8F),a
        ld a,1
        out (0xCF),a
        ld a,0x28
        out (0x8F),a
        pop af
        out (0xCF),a
        ld a,31
        ld (BLANKR),a
scroll7:
        call setcurq            ; (the editor's cursor back on its cell)
        pop hl
        pop de
        pop bc
        ret
