; The screen: LOCATE, SIZE (double width and height), user characters
; (DEFCHR) and the mosaic graphics of PLOT, UNPLOT and LINE.
;
; Graphics: the mosaic cells of the EF9345's set 2 (contiguous blocks,
; codes 0x40-0x7F: bit 0 top left, 1 top right, 2 middle left, 3 middle
; right, 4 bottom left, 5 bottom right) hold 2 x 3 pixels: 80 x 75 pixels
; over the 25 rows, the first three pixel rows in the service row. A cell
; takes the colours of COLOR when a pixel of it is plotted.
;
; User characters: set 8, at DOR & 7 = 3, the fourth 2 KB block of the
; chip's memory, which the screen does not use. A character's ten lines lie
; in row code/4 of that block, 4 bytes apart; the pointers reach only rows
; 0-1 and 8-31 there, hence codes 0-7 and 32-127, printed as CHR$(128 + code).

; LOCATE column, row: where the next character goes (0-39, 0-23). Printing
; there overwrites what the row holds.
stlocate:
        ld c,40
        call exprbelow
        push hl
        call expcom
        ld c,24
        call exprbelow
        pop bc
        ld h,l
        ld l,c
        ld (CURX),hl
        ld a,1
        ld (LOCFLG),a
        ret

; SIZE width, height: 1 or 2 each, for the characters printed next (back to
; 1, 1 at the prompt).
stsize: call sizearg
        add a,a                 ; bit 1: double width
        push af
        call expcom
        call sizearg            ; bit 0: double height
        pop bc
        or b
        ld b,a
        ld a,(TXTB)             ; the set and the other options stay
        and 0xFC
        or b
        ld (TXTB),a
        ret
sizearg:
        ld c,3
        call exprbelow
        dec a
        jp m,e_illegal
        ret

; Output of C with the attributes of TXTB (bit 1 double width, bit 0
; double height, see dialect.asm): at double size the character in the
; first cell, the renderer draws the rest.
scrbig: ld b,a
        ld a,(CURX)
        bit 1,b
        jr z,sbig1
        inc a
sbig1:  cp 40
        jr c,sbig2
        call newline            ; no room left on the row
sbig2:  bit 0,b
        jr z,sbig3
        ld a,(CURY)             ; two rows: not from the last one
        cp 23
        jr c,sbig3
        call scroll
        ld hl,CURY
        dec (hl)
sbig3:  ld hl,(CURX)
        ld a,l                  ; a fresh row: cleared first
        or a
        jr nz,sbig4
        ld a,(LOCFLG)
        or a
        jr nz,sbig4
        call clrrow
        bit 0,b
        jr z,sbig4
        inc h
        call clrrow
        dec h
sbig4:  ld a,c
        call sbcell
        bit 0,b
        jr z,sbig5
        ld a,1                  ; a newline goes down two rows
        ld (BIGROW),a
        inc h
        ld a,c
        call sbcell
sbig5:  ld a,(CURX)
        inc a
        bit 1,b
        jr z,sbig6
        inc a
sbig6:  ld (CURX),a
        ret
; The cell at row H, column L = A with attribute B = B (and a blank after
; it at double width). Preserves BC, HL.
sbcell: push hl
        call sbcel1
        pop hl
        bit 1,b
        ret z
        push hl
        inc l
        ld a,' '
        call sbcel1
        pop hl
        ret
sbcel1: call txtattr            ; D, E: the attributes B and A
        push hl
        push af
        call shaddr
        pop af
        cp 0x80
        jr c,sbcl1a
        ld (hl),0x7F            ; a user character: a placeholder in the copy
        and 0x7F
        set 7,d                 ; set 8 (DEFCHR), enlarged by the same bits
        res 5,d
        res 4,d
        jr sbcl1b
sbcl1a: ld (hl),a
sbcl1b: pop hl
        push af
        ld a,h
        add a,8
        ld h,a
        pop af
        jp vputb

; DEFCHR code, line, ... : the ten lines of user character CHR$(code), code
; 128-135 or 160-255; a line's bit 7 is its leftmost dot, missing lines are
; blank.
stdefchr:
        call expr
        call hlbyte
        sub 128
        jp c,e_illegal
        call udcode
        ld c,a                  ; the character (0-127)
        ld b,0                  ; its line
stdc2:  push bc
        call skipsp
        ld hl,0
        cp ','
        jr nz,stdc3
        inc de
        call expr
stdc3:  pop bc
        ld a,l
        call udline
        inc b
        ld a,b
        cp 10
        jr c,stdc2
        ret

; Line B of user character C = the dots of A, bit 7 the leftmost: C bits 0-6
; the character, bit 7 clear for set 8 (block 3, DEFCHR and SETET), set for
; set 11 (block 7, SETEG). Preserves BC, DE.
udline: ld l,8                  ; the dots turned round: bit 0 is the left
stdc4:  rra
        rl h
        dec l
        jr nz,stdc4
        call vwait
        ld a,0x21
        out (0x8F),a
        ld a,h
        out (0xCF),a
        ld a,0x26               ; row code/4 of the block (bit 5: blocks 4-7)
        out (0x8F),a
        ld a,c
        rrca
        rrca
        and 0x3F
        out (0xCF),a
        ld a,0x27               ; column code mod 4 + 4 * line, block 3 (7)
        out (0x8F),a
        ld a,b
        add a,a
        add a,a
        ld l,a
        ld a,c
        and 3
        or l
        or 0xC0
        out (0xCF),a
        ld a,0x28
        out (0x8F),a
        ld a,0x30               ; OCT write, main pointer
        out (0xCF),a
        ret

; PLOT x, y and UNPLOT x, y: set or clear a pixel (x 0-79, y 0-74).
stplot: ld a,1
        jr stpl1
stunplot:
        xor a
stpl1:  ld (PMODE),a
        call getxy
        jp pset

; x, y at DE -> B, C.
getxy:  ld c,80
        call exprbelow
        push hl
        call expcom
        ld c,75
        call exprbelow
        ld c,l
        pop hl
        ld b,l
        ret

; A whole number below C (1-255) -> HL (and A = L), else Illegal quantity.
exprbelow:
        push bc
        call expr
        pop bc
        call hlbyte
        cp c
        jp nc,e_illegal
        ret
; HL below 256 -> A = L, else Illegal quantity.
hlbyte: ld a,h
        or a
        jp nz,e_illegal
        ld a,l
        ret

; LINE x1, y1, x2, y2 [, 0]: the pixels of a straight line set (cleared
; with 0 at the end), by Bresenham's steps. The line's state lives in NUMBUF,
; which no number is written to meanwhile.
LNX2:   equ NUMBUF
LNY2:   equ NUMBUF+1
LNDX:   equ NUMBUF+2
LNDY:   equ NUMBUF+3
LNSX:   equ NUMBUF+4
LNSY:   equ NUMBUF+5
LNERR:  equ NUMBUF+6
stline: call getxy
        push bc
        call expcom
        call getxy
        push bc
        ld a,1
        ld (PMODE),a
        call skpcom
        jr nz,stln1
        inc de
        call expr
        ld a,h
        or l
        jr z,stln0
        ld a,1
stln0:  ld (PMODE),a
stln1:  pop hl                  ; H, L = the end
        pop bc                  ; B, C = the start
        push de
        ld a,h
        ld (LNX2),a
        ld a,l
        ld (LNY2),a
        ld a,h                  ; dx and its sign
        sub b
        ld e,1
        jr nc,stln2
        neg
        ld e,-1
stln2:  ld (LNDX),a
        ld a,e
        ld (LNSX),a
        ld a,l                  ; dy and its sign
        sub c
        ld e,1
        jr nc,stln3
        neg
        ld e,-1
stln3:  ld (LNDY),a
        ld a,e
        ld (LNSY),a
        ld a,(LNDX)             ; err = dx - dy
        ld l,a
        ld h,0
        ld a,(LNDY)
        ld e,a
        ld d,h
        or a
        sbc hl,de
        ld (LNERR),hl
stln4:  push bc
        call pset
        pop bc
        ld a,(LNX2)
        cp b
        jr nz,stln5
        ld a,(LNY2)
        cp c
        jr z,stln7
stln5:  ld hl,(LNERR)
        add hl,hl               ; e2
        push hl
        ld a,(LNDY)
        ld e,a
        ld d,0
        add hl,de
        bit 7,h                 ; e2 >= -dy: a step in x
        jr nz,stln6
        ld hl,(LNERR)
        or a
        sbc hl,de
        ld (LNERR),hl
        ld a,(LNSX)
        add a,b
        ld b,a
stln6:  pop hl
        ld a,(LNDX)             ; e2 <= dx: a step in y
        ld e,a
        ld d,0
        ex de,hl
        or a
        sbc hl,de
        bit 7,h
        jr nz,stln4
        ld hl,(LNERR)
        ld a,(LNDX)
        ld e,a
        ld d,0
        add hl,de
        ld (LNERR),hl
        ld a,(LNSY)
        add a,c
        ld c,a
        jr stln4
stln7:  pop de
        ret

; Read one cell: H = memory row, L = column -> A = character, D = attribute
; B. Preserves BC, E, HL.
vgetat: call vwait
        ld a,0x08               ; KRF read
        call vcmdhl
        call vwait
        ld a,0x22
        out (0x8F),a
        in a,(0xCF)
        ld d,a
        ld a,0x21
        out (0x8F),a
        in a,(0xCF)
        ret

; The pixel at B (x), C (y) set (PMODE 1) or cleared (0). Preserves DE.
pset:   push de
        ld a,c                  ; D = y / 3, A = y mod 3
        ld d,-1
pset1:  inc d
        sub 3
        jr nc,pset1
        add a,3
        add a,a
        bit 0,b
        jr z,pset2
        inc a
pset2:  ld e,1                  ; E = the pixel's bit
        or a
        jr z,pset4
pset3:  sla e
        dec a
        jr nz,pset3
pset4:  ld a,b
        srl a
        ld l,a                  ; column
        ld a,d
        or a
        jr z,pset5
        add a,7                 ; rows 1-24: the screen's rows 0-23
pset5:  ld h,a
        push de
        call vgetat             ; A = the character, D = its attribute B
        ld c,a
        ld a,d
        pop de
        and 0xF0
        cp 0x20                 ; a mosaic of ours: its pixels; else none
        ld a,0
        jr nz,pset6
        bit 6,c
        jr z,pset6
        ld a,c
        and 0x3F
pset6:  ld c,a
        ld a,(PMODE)
        or a
        ld a,c
        jr z,pset7
        or e
        jr pset8
pset7:  ld a,e
        cpl
        and c
pset8:  ld d,0x20               ; a mosaic, or a blank when no pixel is left
        or a
        jr z,pset9
        or 0x40
        ld c,0x7F               ; (what the copy of the screen holds for it)
        jr pset10
pset9:  ld a,' '
        ld c,a
        ld d,0
pset10: push af
        ld a,(ATTR)
        ld e,a
        pop af
        call vputb
        ld a,h                  ; the copy of the screen, for rows 0-23
        sub 8
        jr c,pset11
        push hl
        ld h,a
        call shaddr
        ld (hl),c
        pop hl
pset11: pop de
        ret
