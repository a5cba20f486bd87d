; The statements and functions of the VG5000's own BASIC, so that its
; programs run here: screen attributes, character sets, cursor, scrolling
; modes, sound, joysticks and keyboard, and the editing aids AUTO and RENUM.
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

; An optional ", n" with n below B -> A = n; A = C when the statement ends
; there instead.
optnum: SKIPSP
        cp ','
        ld a,c
        ret nz
        inc de
        ld c,b
        jp exprbelow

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

; INIT [paper [, ink]]: the screen cleared in the paper colour (the margin
; too), the ink for what is printed next; plain text, scrolling on.
stinit: call skipsp
        call isend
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

; PAGE: output past the bottom row goes on at the top row instead of
; scrolling; SCROLL: scrolling again.
stpage: ld a,1
        db 0xFE                 ; (cp n: passes the xor)
stscroll:
        xor a
        ld (PAGEFL),a
        ret

; STORE: the picture stays as it is while the program goes on printing
; (the chip shows a copy of it in its second page); SCREEN: what has been
; printed shows. DISPLAY n: the picture brought up to date once (n, the
; refresh rate of the original, is not needed). The editor shows the live
; screen whenever it waits for a key.
ststore:
        call frzcopy
        ld a,0x28               ; ROR: the page at 8192
        jr stscr1
stscreen:
        ld a,0x08
stscr1: ld b,0x87
        jp vind
stdisplay: call expr
; The 25 rows copied, all three bytes of their cells, into the page at 8192.
frzcopy:
        call vcol0
        ld bc,0x2000
        call frzrow
        ld bc,0x2808
frz1:   call frzrow
        inc b
        inc c
        ld a,c
        cp 32
        jr c,frz1
        ret
frzrow: ld a,0xF5               ; MVT main -> auxiliary, one row
        jp vmovey

; Dispatch of the dialect's words (from stmt2 with A = token - T_ON, from
; opfn with A = the token).
dlstmt: sub T_INIT-T_ON
        jp c,e_syntax
        cp T_MODEM-T_INIT+1
        jp nc,e_syntax
        inc de
        ld hl,dltab
        jp jptab
dltab:  dw stinit, stcursor, sttx, stgr, stet, steg, stsete, stpage
        dw stscroll, ststore, stscreen, stdisplay, stplay, strenum, stauto
        dw stdata, stdata, stdata               ; DELIM, DISK, MODEM: passed over
dlfn:   cp T_LPEN+1
        jp nc,e_syntax
        inc de
        sub T_STICKX
        ld hl,dlftab
        jp jptab
dlftab: dw fnstickx, fnsticky, fnaction, fnkey, fnusr, fnlpos, fnlpen
