; Screen output and the screen line editor.
;
; A copy of the characters on screen is kept in SHADOW so that RET can read
; back the line under the cursor. Bit 0 of LINKS[y] is set when row y
; continues on row y+1 (a line longer than 40 characters), which makes RET
; take the whole logical line.

; Output the character in A to the screen or the printer (PRDEV).
; Preserves BC, DE, HL.
putc:   push hl
        push de
        push bc
        ld c,a
        ld a,(PRDEV)
        or a
        ld a,c
        jr nz,putc1
        call scrput
        jr putc2
putc1:  call lptout
putc2:  pop bc
        pop de
        pop hl
        ret

; Screen output. Program output (NOCLR = 0) clears a stale row when it
; starts writing on it; the editor (NOCLR = 1) overwrites in place.
scrput: ld a,(CURY)             ; CURSORY 24: the service row
        cp 24
        ld a,c
        jp z,svcput
        cp 0x0D
        jp z,newline
        cp 0x0C
        jp z,cls
        cp 0x10
        ret c
        ld c,a
        call wrapnow
        ld a,(TXTB)
        or a
        jp nz,scrbig            ; double size (SIZE)
        ld hl,(CURX)
        ld a,(NOCLR)            ; no clearing in the editor and after LOCATE
        ld b,a
        ld a,(LOCFLG)
        or b
        jr nz,scrp2
        ld a,l
        or a
        jr nz,scrp2
        ld a,h                  ; column 0: a fresh row unless a continuation
        or a
        jr z,scrp1
        dec a
        call linkat
        bit 0,(hl)
        jr nz,scrp2a
scrp1:  ld a,(CURY)
        ld h,a
        call clrrow
scrp2a: ld hl,(CURX)
scrp2:  push hl
        call shaddr
        ld a,c
        cp 0x80
        jr c,scrp3
        ld a,0x7F               ; a user character: a placeholder in the copy
scrp3:  ld (hl),a
        pop hl
        ld a,h
        add a,8
        ld h,a
        ld a,(ATTR)
        ld e,a
        ld a,c
        cp 0x80
        jr nc,scrp4
        call vputat
        jr scrp5
scrp4:  and 0x7F
        ld d,0x80               ; set 8: the characters of DEFCHR
        call vputb
scrp5:  ld hl,CURX
        inc (hl)
        ld a,(hl)
        cp 40
        jr c,setcurq
        ld a,(NOCLR)            ; program output: the wrap waits for what is
        or a                    ; printed next (CURX 40), so that a character
        ret z                   ; in the last column leaves the next row alone
wrap40: ld hl,CURX
        ld (hl),0               ; wrap onto the next row
        ld a,(CURY)
        call linkat
        ld a,(hl)
        set 0,(hl)
        and 1
        ld b,a
        call downrow
        ld a,b                  ; a row that was not yet part of this line:
        or a                    ; what it held is not (also when typing)
        jr nz,setcurq
        ld a,(CURY)
        ld h,a
        call clrrow
        jr setcurq

; A wrap left waiting at column 40: onto the next row now. Preserves BC,
; DE, HL.
wrapnow:
        ld a,(CURX)
        cp 40
        ret c
        push hl
        push de
        push bc
        call wrap40
        pop bc
        pop de
        pop hl
        ret

; Carriage return: this row ends here.
newline:
        call wrapnow
        xor a
        ld (CURX),a
        ld (LOCFLG),a
        ld a,(CURY)
        call linkat
        res 0,(hl)
        call downrow
        ld hl,BIGROW            ; double height on the row: two rows
        ld a,(hl)
        ld (hl),0
        or a
        call nz,downrow
; The main pointer onto the cursor when it shows: program output leaves it
; where the last character went.
setcurq:
        ld a,(CURSON)
        or a
        ret z
        jp setcur

; Move the cursor one row down, scrolling at the bottom.
downrow:
        ld a,(CURY)
        cp 23
        jr nc,downr1
        inc a
        ld (CURY),a
        ret
downr1: ld a,(PAGEFL)           ; PAGE: on at the top row
        or a
        jp z,scroll
        xor a
        ld (CURY),a
        ret

; HL = LINKS + A.
linkat: ld hl,LINKS
        add a,l
        ld l,a
        ret nc
        inc h
        ret

; Clear screen row H (only the cells not already blank); the row no longer
; continues on the next. Preserves BC, DE, HL.
clrrow: push hl
        ld a,h
        call linkat
        res 0,(hl)
        pop hl
        push hl
        ld l,0
        call clrfrom
        pop hl
        ret

; Clear row H from column L to its end. Preserves BC, DE, HL. On a plain
; row the cells already blank are left; on another every cell is written,
; since a space may carry double size (the blank half of a double-width
; character) that would change how the cells after it are drawn.
clrfrom:
        push bc
        push de
        push hl
        ld a,(BLANKR)           ; the whole row, known blank: nothing to do
        sub 8
        cp h
        jr nz,clrf0
        ld a,l
        or a
        jr z,clrf3
clrf0:  push hl
        ld c,l
        ld a,h
        call linkat
        ld a,(hl)
        and 2
        ld d,a                  ; D = 2: not plain
        jr z,clrf0a
        ld a,c
        or a
        jr nz,clrf0a
        res 1,(hl)              ; the whole row: plain, unless vputat marks it
clrf0a: pop hl
        push hl
        call shaddr
        ld b,h                  ; BC = shadow
        ld c,l
        pop hl
        ld a,h
        add a,8
        ld h,a
        ld a,(ATTR)
        ld e,a
clrf1:  ld a,(bc)
        cp ' '
        jr nz,clrf1a
        bit 1,d
        jr z,clrf2
clrf1a: ld a,' '
        ld (bc),a
        call vputat
clrf2:  inc bc
        inc l
        ld a,l
        cp 40
        jr c,clrf1
        pop hl
        push hl
        ld a,l                  ; the whole row cleared: now known blank
        or a
        jr nz,clrf3
        ld a,h
        add a,8
        ld (BLANKR),a
clrf3:  pop hl
        pop de
        pop bc
        ret

; Print the zero-terminated text at HL.
prtz:   ld a,(hl)
        or a
        ret z
        call putc
        inc hl
        jr prtz

; Print the text that follows the call (zero-terminated).
prtin:  ex (sp),hl
        call prtz
        inc hl
        ex (sp),hl
        ret

; New line unless the output is at its first column.
crlf0:  ld a,(PRDEV)
        or a
        ld a,(PRCOL)
        jr nz,crlf01
        call wrapnow
        ld a,(CURX)
crlf01: or a
        ret z
crlf:   ld a,0x0D
        jp putc

; Output column of the device in use.
outcol: ld a,(PRDEV)
        or a
        ld a,(PRCOL)
        ret nz
        call wrapnow
        ld a,(CURX)
        ret

; Wait for a key: A = character. In direct mode DELTA is ignored here; in a
; running program (INPUT) it stops the program.
getkey: call keyscan
        or a
        ret nz
        ld a,(BRKFLG)
        or a
        jr z,getkey
        push hl
        ld hl,(LINEPTR)
        ld a,h
        or l
        pop hl
        jp nz,dobreak
        ld (BRKFLG),a
        jr getkey

; Edit on screen until RET. The logical line under the cursor is copied to
; INBUF (from INPX on row INPY when the line holds that position: the prompt
; is not part of the answer), trailing spaces removed. Returns HL = INBUF.
; Preserves DE.
getline:
        call glstart            ; the live screen while a line is typed
        call wrapnow
        push de
        ld a,1
        ld (CURSON),a
        ld (NOCLR),a
        ld (FRESH),a
        call setmat
        call setcur
gl0:    call getkey
        ld c,a
        ld a,(FRESH)
        or a
        jr z,gl1
        xor a
        ld (FRESH),a
        ld a,c                  ; typing starts a new line: clear what follows
        cp 0x10
        call nc,clreol
gl1:    ld a,c
        cp 0x0D
        jp z,glret
        cp 0x01
        jr z,gllist
        cp 0x02
        jr z,glrun
        cp 0x04
        jr z,glprt
        cp 0x08
        jr z,glleft
        cp 0x09
        jr z,glright
        cp 0x0A
        jp z,gldown
        cp 0x0B
        jp z,glup
        cp 0x0E
        jp z,glins
        cp 0x0F
        jp z,gleff
        cp 0x10
        jr c,gl0
        call putc
        jr gl0

; PRT: the text of the screen to the printer, a line per row.
glprt:  ld c,0                  ; the row
glprt1: ld h,c
        ld l,0
        call shaddr
        ld b,40                 ; last non-blank column of the row
        push hl
        ld de,39
        add hl,de
glprt2: ld a,(hl)
        cp ' '
        jr nz,glprt3
        dec hl
        djnz glprt2
glprt3: pop hl
glprt4: ld a,b
        or a
        jr z,glprt5
        ld a,(hl)
        call lptout
        inc hl
        dec b
        jr glprt4
glprt5: ld a,0x0D
        call lptout
        inc c
        ld a,c
        cp 24
        jr c,glprt1
        jr gl0

gllist: ld hl,listtxt
        jr glmacro
glrun:  ld hl,runtxt
glmacro:
        call clreol
        call prtz
        jr glret

glleft: ld hl,(CURX)
        ld a,l
        or a
        jr z,glleft1
        dec l
        jr glmove
glleft1:
        ld a,h
        or a
        jp z,gl0
        dec h
        ld l,39
        jr glmove
glright:
        ld hl,(CURX)
        ld a,l
        cp 39
        jr nc,glright1
        inc l
        jr glmove
glright1:
        ld a,h
        cp 23
        jp nc,gl0
        inc h
        ld l,0
        jr glmove
glup:   ld hl,(CURX)
        ld a,h
        or a
        jp z,gl0
        dec h
        jr glmove
gldown: ld hl,(CURX)
        ld a,h
        cp 23
        jr c,gldown1
        call scroll
        jp gl0
gldown1:
        inc h
glmove: ld (CURX),hl
        call setcur
        jp gl0

; RET: find the logical line around the cursor and copy it.
glret:  ld a,(CURY)
        ld b,a                  ; first row
glr1:   ld a,b
        or a
        jr z,glr2
        dec a
        call linkat
        bit 0,(hl)
        jr z,glr2
        dec b
        jr glr1
glr2:   ld a,(CURY)
        ld c,a                  ; last row
glr3:   ld a,c
        cp 23
        jr nc,glr4
        call linkat
        bit 0,(hl)
        jr z,glr4
        inc c
        jr glr3
glr4:   ld h,b
        ld l,0
        ld a,(INPY)
        cp b
        jr c,glr5
        ld d,a
        ld a,c
        cp d
        jr c,glr5
        ld h,d
        ld a,(INPX)
        ld l,a
glr5:   call longln
        push bc
        ld a,c                  ; count = (last - first + 1) * 40 - column
        sub h
        inc a
        ld b,a
        xor a
glr6:   add a,40
        jr c,glr6a
        djnz glr6
        jr glr6b
glr6a:  ld a,255                ; more than 255 characters: keep the first 255
glr6b:  sub l
        ld c,a                  ; the count, taken a row at a time
        ld de,INBUF
glr6c:  ld a,c
        or a
        jr z,glr7
        push hl
        call shaddr
        ex (sp),hl
        ld a,40                 ; B = what this row gives
        sub l
        cp c
        jr c,glr6d
        ld a,c
glr6d:  ld b,a
        ld a,c
        sub b
        ld c,a
        inc h                   ; then the next row from its start
        ld l,0
        ex (sp),hl
glr6e:  ld a,(hl)
        ld (de),a
        inc hl
        inc de
        djnz glr6e
        pop hl
        jr glr6c
glr7:   ld a,e                  ; drop trailing spaces
        cp INBUF & 0xFF
        jr z,glr8
        dec de
        ld a,(de)
        cp ' '
        jr z,glr7
        inc de
glr8:   xor a
        ld (de),a
        pop bc
        ld a,c
        ld (CURY),a
        xor a
        ld (CURSON),a
        ld (NOCLR),a
        call setmat
        call newline
        ld hl,INBUF
        pop de
        ret

; LONGLN = 1 when the text from row H, column L to the last character of
; row C is longer than 255 characters, else 0. Preserves BC, DE, HL.
longln: push bc
        push de
        push hl
        ld e,l                  ; the first column
        ld d,h                  ; the first row
        ld h,c
        ld l,39
        call shaddr
        ld b,40
lngl1:  ld a,(hl)
        cp ' '
        jr nz,lngl2
        dec hl
        djnz lngl1
lngl2:  ld l,b                  ; row C up to its last character, then 40 for
        ld h,0                  ; each row before it, less the first column
        ld a,c
        sub d
        jr z,lngl4
        ld b,a
lngl3:  ld a,l
        add a,40
        ld l,a
        jr nc,lngl3a
        inc h
lngl3a: djnz lngl3
lngl4:  ld a,l
        sub e
        ld a,h
        sbc a,0
        jr c,lngl5              ; nothing after the first column: empty
        or a
        jr z,lngl6
        ld a,1
        jr lngl6
lngl5:  xor a
lngl6:  ld (LONGLN),a
        pop hl
        pop de
        pop bc
        ret

; INS: open a space at the cursor, the rest of the row moves right.
glins:  ld hl,(CURX)
        ld a,39
        sub l
        jr z,glins1
        ld c,a
        ld b,0
        push hl
        ld l,39
        call shaddr
        ld d,h
        ld e,l
        dec hl
        lddr
        pop hl
glins1: push hl
        call shaddr
        ld (hl),' '
        pop hl
        jr glredraw

; EFF: remove the character at the cursor, the rest of the row moves left.
gleff:  ld hl,(CURX)
        push hl
        ld a,39
        sub l
        ld c,a
        ld b,0
        call shaddr
        ld a,c
        or a
        jr z,gleff1
        ld d,h
        ld e,l
        inc hl
        ldir
        ex de,hl
gleff1: ld (hl),' '
        pop hl

; Redraw row H from column L to its end from the shadow.
glredraw:
        ld a,(ATTR)
        ld e,a
        push hl
        call shaddr
        ld b,h
        ld c,l
        pop hl
        ld a,h
        add a,8
        ld h,a
glrd1:  ld a,(bc)
        call vputat
        inc bc
        inc l
        ld a,l
        cp 40
        jr c,glrd1
        call setcur
        jp gl0

; Clear from the cursor to the end of its logical line.
clreol: push bc
        push de
        push hl
        ld hl,(CURX)
        call clrfrom
        ld b,h
clreol1:
        ld a,b
        call linkat
        bit 0,(hl)
        res 0,(hl)
        jr z,clreol2
        inc b
        ld a,b
        cp 24
        jr nc,clreol2
        ld h,b
        ld l,0
        call clrfrom
        jr clreol1
clreol2:
        pop hl
        pop de
        pop bc
        ret

listtxt: db "LIST",0
runtxt:  db "RUN",0
