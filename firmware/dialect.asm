; The statements and functions of the VG5000's own BASIC, so that its
; programs run here: screen attributes, character sets, cursor, scrolling
; modes, sound, joysticks and keyboard (AUTO and RENUM are in dlauto.asm
; and renum.asm).
; Statements are entered with DE after their keyword, functions with DE
; after theirs, as everywhere in the interpreter.
;
; The attributes of the text printed live in TXTB: bits 7-4 the EF9345 set
; (0 ROM letters, 2 ROM mosaics, 8 the user characters of SETET and DEFCHR,
; 0xB those of SETEG), bit 0 double height, bit 1 double width, bit 2
; inverse, bit 3 flash. txtattr turns them into the chip's attributes.

; TX / GR / ET / EG ink [, p [, paper]]: the set of the characters printed
; next, their ink and paper (0-7, COLOR's colours; the paper stays when not
; given) and p, the sum of 1 double height, 2 double width, 4 inverse,
; 8 flash (0-15, 0 when not given).
sttx:   xor a
        jr stattr
stgr:   ld a,0x20
        jr stattr
stet:   ld a,0x80
        jr stattr
steg:   ld a,0xB0
stattr: push af
        ld c,8
        call exprbelow          ; ink
        rlca
        rlca
        rlca
        rlca
        push af
        ld bc,0x1000            ; p
        call optnum
        push af
        ld a,(ATTR)
        and 7
        ld c,a
        ld b,8
        call optnum             ; paper
        pop bc
        pop hl
        or h
        ld (ATTR),a
        pop af
        or b
        ld (TXTB),a
        ret

; TXTB in B -> D = attribute B (set, double width bit 3, double height bit
; 1), E = attribute A (ATTR, inverse bit 7, flash bit 3). Preserves A, BC,
; HL.
txtattr:
        push af
        ld a,b
        and 8
        ld e,a
        bit 2,b
        jr z,txa1
        set 7,e
txa1:   ld a,(ATTR)
        or e
        ld e,a
        ld a,b
        and 0xF0
        bit 0,b
        jr z,txa2
        or 2
txa2:   bit 1,b
        jr z,txa3
        or 8
txa3:   ld d,a
        pop af
        ret

; STORE: the picture stays as it is while the program goes on printing
; (the chip shows a copy of it in its second page); SCREEN: what has been
; printed shows. DISPLAY n: the picture brought up to date once (n, the
; refresh rate of the original, is not needed). The editor shows the live
; screen whenever it waits for a key.
ststore:
        call frzcopy
        ld a,0x28               ; ROR: the page at 8192
        jp stscr1
stdisplay: call expr
; The rows copied, all three bytes of their cells, into the page at 8192
; (rows 1-7, which the pointers do not reach, copy rows 0 and 1 again).
frzcopy:
        call vcol0
        ld bc,0x2000
frz1:   ld a,0xF5               ; MVT main -> auxiliary, one row
        call vmovey
        inc b
        inc c
        ld a,c
        cp 32
        jr c,frz1
        ret

; The editor's start: the live screen, and the line typed on the bottom row
; rather than in the service row (INPUT after CURSORY 24).
glstart:
        ld a,(CURY)
        cp 24
        call z,svcnl
        jp stscreen

