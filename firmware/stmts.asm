; Statements. Each is entered with DE after its keyword and returns to the
; statement loop with DE after its text; flow statements move DE instead.

stend:
progend:
        ld hl,0                 ; a finished program cannot be continued
        ld (CONTLN),hl
        jp ready
ststop: jp brkstmt

; CONT: on from where a break between statements stopped the program.
stcont: ld bc,(CONTLN)
        ld a,b
        or c
        jp z,e_cont
        ld de,(CONTPTR)
        call resume
        pop af                  ; on with the statement loop, in the program
        jp runloop

strem:  ld a,(de)
        or a
        ret z
        inc de
        jr strem

stnew:  call donew
        jp ready

stcls:  jp cls

; LET v = expr, v$ = string, v(i) = expr.
; The variable's place is looked up in VCACHE here (varref, inline).
stlet:  call vfind
        jr nz,stlet3
        and 1
        jr nz,stlet4
stlet2: push hl                 ; a number
        SKIPSP
        cp T_EQ
        jp nz,e_syntax
        inc de
        xor a
        call evalq              ; (numexpr, inline)
        ld a,(VALTYP)
        or a
        jp nz,e_type
        pop hl
        jp fstore
stlet3: call varref
        or a
        jr z,stlet2
        jr stlet5
stlet4: dec l                   ; a string
stlet5: push hl
        call skipsp
        cp T_EQ
        jp nz,e_syntax
        inc de
        call strexpr
        pop bc
        jp strstore

; PRINT items separated by ; (nothing between) or , (next 10-column zone).
stlprint:
        ld a,1
        ld (PRDEV),a
        call stprint
        xor a
        ld (PRDEV),a
        ret

stprint:
        call skpend
        jp z,crlf
pr1:    cp ';'
        jr z,prsemi
        cp ','
        jr z,prcomma
        cp T_TAB
        jr z,prtab
        cp T_SPC
        jr z,prspc
        call eval
        jr nz,pr2
        call prtnum             ; a number: a space after it
        ld a,' '
        call putc
        jr pr3
pr2:    ld b,(hl)
        inc hl
        call prtn
pr3:    call skpend
        jp z,crlf
        jr pr1
prcomma:
        call tabzone
prsemi: inc de
        call skpend
        ret z
        jr pr1

; TAB(n): spaces up to column n (none if already there or beyond).
prtab:  inc de
        call tokarg
        call outcol
        ld b,a
        ld a,l
        sub b
        jr c,pr3
        jr prspc1
; SPC(n): n spaces.
prspc:  inc de
        call tokarg
        call hlbyte
prspc1: or a
        jr z,pr3
        ld b,a
prspc2: ld a,' '
        call putc
        djnz prspc2
        jr pr3

; The argument of TAB( and SPC(, whose tokens hold the '(' -> HL.
tokarg: call expr
        jp expcls

tabzone:
        ld a,' '
        call putc
        call outcol
        or a
        ret z
tabz1:  sub 10
        ret z
        jr nc,tabz1
        jr tabzone

; Print B characters from HL.
prtn:   ld a,b
        or a
        ret z
        ld a,(hl)
        call putc
        inc hl
        dec b
        jr prtn

; INPUT ["prompt";] v [, v ...]. Answers are separated by commas; when a
; line holds fewer than the variables, the next line is asked for.
stinput:
        call skipsp
        cp '"'
        jr nz,stin0a
        call strlit
        ld b,(hl)
        inc hl
        call prtn
        call skipsp
        cp ';'
        jr z,stin0
        cp ','
        jp nz,e_syntax
stin0:  inc de
stin0a: ld hl,0
        ld (IPTR),hl
stin1:  call varref
        ld (TMP1),hl
        ld (TMP2),a
stin2:  ld hl,(IPTR)
        ld a,h
        or l
        jr nz,stin2a
        call prtin
        db "? ",0
        call wrapnow
        ld a,(CURX)
        ld (INPX),a
        ld a,(CURY)
        ld (INPY),a
        call getline
        ld a,0xFF
        ld (INPY),a
        ld a,(LONGLN)           ; an answer beyond 255 characters
        or a
        jp nz,e_strlong
stin2a: ld a,(TMP2)
        or a
        jr nz,stin4
        call atof
        jr c,stin3
        ld hl,(TMP1)
        call fstore
        ld hl,(AEND)
        jr stin5
stin3:  call prtin
        db "Redo",0x0D,0
        ld hl,0
        ld (IPTR),hl
        jr stin2
stin4:  ld a,(hl)               ; leading spaces are not part of the answer
        cp ' '
        jr nz,stin4d
        inc hl
        jr stin4
stin4d: call skipsp             ; a comma ends the answer only if more follow
        ld c,a
        push de
        ld de,(TSP)
        push de
        inc de
        ld b,0
stin4a: ld a,(hl)
        or a
        jr z,stin4b
        cp ','
        jr nz,stin4c
        cp c
        jr z,stin4b
stin4c: ld (de),a
        inc hl
        inc de
        inc b
        jr stin4a
stin4b: ld (AEND),hl
        pop hl
        ld (hl),b
        pop de
        ld bc,(TMP1)
        call strstore
        ld hl,(AEND)
stin5:  ld a,(hl)               ; more on this line after a comma?
        cp ' '
        jr nz,stin5a
        inc hl
        jr stin5
stin5a: cp ','
        jr z,stin5b
        ld hl,-1
stin5b: inc hl
        ld (IPTR),hl
        call skpcom
        jr z,stin6
        ld a,h                  ; answers left over
        or l
        ret z
        call prtin
        db "?Extra ignored",0x0D,0
        ret
stin6:  inc de
        jp stin1

; IF expr THEN statement | THEN line | GOTO line. False: the rest of the
; line is skipped.
stif:   call numexpr
        call ftest
        jr z,stif2
        call skipsp
        cp T_GOTO
        jr z,stif1
        cp T_THEN
        jp nz,e_syntax
        inc de
        call skipsp
        cp LNUM
        jr z,stgoto
        call isdigit
        jr c,stgoto
        jp stmt
stif1:  inc de
        jr stgoto
; False: on after the line's ELSE (outside strings), else to its end.
stif2:  ld a,(de)
        or a
        ret z
        inc de
        cp T_ELSE
        jr z,stif3
        cp LNUM
        jr nz,stif2b
        inc de
        inc de
stif2b: cp '"'
        jr nz,stif2
stif2a: ld a,(de)
        or a
        ret z
        inc de
        cp '"'
        jr nz,stif2a
        jr stif2
stif3:  call skipsp
        cp LNUM
        jr z,stgoto
        call isdigit
        jr c,stgoto
        jp stmt

stgoto: call getlnum
gotohl: ld b,h
        ld c,l
        call findline
        jp nz,e_noline
        jp setline

stgosub:
        call getlnum
; GOSUB line HL, back to DE: an entry of the control stack.
gosubhl:
        push hl
        ld hl,(CTLSP)
        ld bc,CTLMAX-4
        or a
        sbc hl,bc
        jp nc,e_nest
        add hl,bc
        ld bc,(LINEPTR)
        ld (hl),c
        inc hl
        ld (hl),b
        inc hl
        ld (hl),e
        inc hl
        ld (hl),d
        inc hl
        ld (hl),TAG_GOSUB
        inc hl
        ld (CTLSP),hl
        pop hl
        jr gotohl

; RETURN: the loops opened since the GOSUB are dropped with its entry.
streturn:
        ld hl,(CTLSP)
stret1: dec hl
        ld a,(hl)
        cp TAG_FOR
        jr nz,stret2
        ld bc,1-FORENT
        add hl,bc
        jr stret1
stret2: cp TAG_GOSUB
        jp nz,e_return
        dec hl
        ld d,(hl)
        dec hl
        ld e,(hl)
        dec hl
        ld b,(hl)
        dec hl
        ld c,(hl)
        ld (CTLSP),hl
; Back into line record BC (0: direct line) with DE already set.
resume: ld (LINEPTR),bc
        ret

; FOR v = a TO b [STEP c]: an entry of the FOR stack (see NEXT).
stfor:  call varref
        or a
        jp nz,e_type
        push hl
        call expect
        db T_EQ
        call numexpr
        pop hl
        push hl
        call fstore
        call expect
        db T_TO
        call numexpr
        ld hl,(FAC+2)
        push hl
        ld hl,(FAC)
        push hl
        ld hl,fcione
        call fload
        call skipsp
        cp T_STEP
        jr nz,stfor1
        inc de
        call numexpr
stfor1: pop hl                  ; ARG = limit, FAC = step
        ld (ARG),hl
        pop hl
        ld (ARG+2),hl
        pop bc                  ; variable
        ld hl,(CTLSP)           ; a loop of v open in this subroutine is dropped
stfor2: dec hl                  ; with the loops inside it
        ld a,(hl)
        cp TAG_FOR
        jr nz,stfor4
        push de
        ld de,3-FORENT+1
        add hl,de
        ld a,(hl)
        inc hl
        cp c
        jr nz,stfor3
        ld a,(hl)
        cp b
        jr nz,stfor3
        ld de,-4
        add hl,de
        ld (CTLSP),hl
        pop de
        jr stfor4
stfor3: ld de,-4
        add hl,de
        pop de
        jr stfor2
stfor4: ld hl,(CTLSP)
        push bc
        ld bc,CTLMAX-FORENT+1
        or a
        sbc hl,bc
        jp nc,e_nest
        add hl,bc
        pop bc
        xor a                   ; no NEXT seen yet
        ld (hl),a
        inc hl
        ld (hl),a
        inc hl
        inc hl
        ld (hl),c
        inc hl
        ld (hl),b
        inc hl
        ld a,(FAC+3)            ; bit 0 clear: step and limit whole numbers
        ld b,a
        ld a,(ARG+3)
        or b
        jr z,stfor4a
        ld a,1
stfor4a: ld (hl),a
        inc hl
        push de
        ex de,hl
        ld hl,FAC               ; the step, then the limit
        ld bc,4
        ldir
        ld hl,ARG
        ld c,4
        ldir
        ex de,hl
        pop de
        ld bc,(LINEPTR)
        ld (hl),c
        inc hl
        ld (hl),b
        inc hl
        push de                 ; each turn starts at the next statement
        call skipsp
        cp ':'
        jr nz,stfor5
        inc de
stfor5: ld (hl),e
        inc hl
        ld (hl),d
        inc hl
        ld (hl),TAG_FOR
        inc hl
        pop de
        ld (CTLSP),hl
        ret

; NEXT naming its variable at a new place: the loop of that variable,
; the loops inside it closed.
stnxn0: dec hl
stnxn:  push de                 ; where the name may start
        call skipsp
        cp 'A'
        jr c,stnx9              ; no name: the innermost loop
        cp 'Z'+1
        jr nc,stnx9
        push hl
        call varref
        or a
        jp nz,e_type
        ld b,h
        ld c,l                  ; BC = the variable
        pop hl
        inc hl
        inc hl
        inc hl
stnx1:  ld a,(hl)
        cp c
        jr nz,stnx2
        inc hl
        ld a,(hl)
        dec hl
        cp b
        jr z,stnx3
stnx2:  push bc                 ; an outer loop, in this subroutine
        ld bc,-4
        add hl,bc
        ld a,(hl)
        cp TAG_FOR
        jp nz,e_next
        ld bc,4-FORENT
        add hl,bc
        push hl
        ld bc,FORENT-3
        add hl,bc
        ld (CTLSP),hl           ; the loops inside it are closed
        pop hl
        pop bc
        jr stnx1
stnx3:  pop bc                  ; remember where this name was (in a program)
        push hl
        ld hl,(LINEPTR)
        ld a,h
        or l
        pop hl
        jr z,stnx4
        dec hl
        ld a,e
        sub c
        ld (hl),a
        dec hl
        ld (hl),b
        dec hl
        ld (hl),c
        inc hl
        inc hl
        inc hl
        jr stnx4
stnx9:  pop bc
        inc hl
        inc hl
        inc hl
        jr stnx4

; NEXT [v [, w ...]]: v += step; back after the FOR unless past the limit.
; An entry of the FOR stack: where the name after the NEXT of this loop was
; last found (from the end of the keyword) and its length, the variable, the
; a byte with bit 0 clear when step and limit are whole numbers, the step,
; the limit, the line, the text after the FOR and the tag. With the variable, its step and its limit all
; whole numbers, the quick way in 16 bits.
stnext: ld hl,(CTLSP)
        dec hl
        ld a,(hl)
        cp TAG_FOR
        jp nz,e_next
        ld bc,1-FORENT
        add hl,bc               ; the innermost loop
        ld a,(hl)               ; the text that named it last time?
        cp e
        jr nz,stnxn
        inc hl
        ld a,(hl)
        cp d
        jr nz,stnxn0
        inc hl
        ld a,(hl)               ; past it
        add a,e
        ld e,a
        jr nc,stnxk
        inc d
stnxk:  inc hl
stnx4:  push de                 ; text after NEXT [v]
        ld e,(hl)
        inc hl
        ld d,(hl)               ; DE = the variable
        inc hl
        ld a,(hl)               ; bit 0 clear: step and limit whole numbers
        and 1
        inc hl
        ex de,hl                ; HL = the variable, DE = the step
        inc hl
        inc hl
        inc hl
        or (hl)                 ; and the variable too
        jr nz,stnxf
        dec hl
        dec hl
        dec hl
        ld a,(de)               ; BC = v + step
        add a,(hl)
        ld c,a
        inc de
        inc hl
        ld a,(de)
        adc a,(hl)
        ld b,a
        jp pe,stnxf             ; beyond 16 bits
        ld (hl),b
        dec hl
        ld (hl),c
        inc hl
        inc hl
        rla
        sbc a,a
        ld (hl),a
        inc de
        ld a,(de)               ; the sign of the step
        ex de,hl
        inc hl
        inc hl
        ld e,(hl)
        inc hl
        ld d,(hl)               ; DE = the limit
        inc hl
        inc hl
        inc hl
        rla
        jr c,stnxd
        ld a,e                  ; counting up: done when limit - v < 0
        sub c
        ld a,d
        sbc a,b
stnxc:  jp pe,stnxo             ; (the sign the other way round)
        jp m,stnx6
stnx8:  ld c,(hl)               ; again: back after the FOR
        inc hl
        ld b,(hl)
        inc hl
        ld e,(hl)
        inc hl
        ld d,(hl)
        ld (LINEPTR),bc
        pop af                  ; old text pointer dropped
        pop af                  ; on with the statement loop at the next statement
        jp runnext
stnxo:  jp m,stnx8
        jr stnx6
stnxd:  ld a,c                  ; counting down: done when v - limit < 0
        sub e
        ld a,b
        sbc a,d
        jr stnxc
stnxf:  ld hl,(CTLSP)           ; in floating point
        ld bc,6-FORENT
        add hl,bc               ; the step
        push hl
        dec hl
        dec hl
        ld d,(hl)
        dec hl
        ld e,(hl)               ; DE = the variable
        pop hl
        push hl
        call aload
        push hl                 ; the limit
        ex de,hl
        push hl
        call fload
        call fadd
        pop hl
        call fstore             ; v = v + step
        pop hl
        call aload
        call fcmp               ; the limit against v
        pop hl
        inc hl
        inc hl
        bit 7,(hl)              ; the sign of the step
        jr nz,stnxf1
        or a
        jp m,stnx6              ; counting up, v beyond the limit: done
        jr stnxf2
stnxf1: dec a
        jp p,stnx6              ; counting down, v below the limit: done
stnxf2: ld bc,6
        add hl,bc
        jr stnx8
stnx6:  ld hl,(CTLSP)
        ld bc,-FORENT
        add hl,bc
        ld (CTLSP),hl
        pop de
        call skpcom             ; NEXT I,J: the next loop out
        ret nz
        inc de
        jp stnext

; RUN [line]
strun:  call clrvars
        call skpend
        ld hl,PROGBASE
        jp z,setline
        call expr
        jp gotohl

; LIST [a][-[b]]
stllist:
        ld a,1
        ld (PRDEV),a
        call stlist
        xor a
        ld (PRDEV),a
        ret

stlist: ld bc,0
        ld hl,0xFFFF
        ld (LISTHI),hl
        call skpend
        jr z,stls3
        call isdigit
        jr nc,stls1
        call getnum
        ld b,h
        ld c,l
        ld (LISTHI),hl
        call skipsp
        cp T_SUB
        jr nz,stls3
        ld hl,0xFFFF
        ld (LISTHI),hl
stls1:  cp T_SUB
        jp nz,e_syntax
        inc de
        call skipsp
        call isdigit
        jr nc,stls3
        call getnum
        ld (LISTHI),hl
stls3:  push de
        call findline
stls4:  ld a,(BRKFLG)
        or a
        jp nz,dobreak
        ld a,(hl)
        inc hl
        or (hl)
        jr z,stls5              ; the end link
        inc hl
        ld e,(hl)
        inc hl
        ld d,(hl)
        dec hl
        dec hl
        dec hl
        push hl
        ld hl,(LISTHI)
        or a
        sbc hl,de
        pop hl
        jr c,stls5
        call listline
        jr stls4
stls5:  pop de
        ret

; Print the line record at HL; HL = the next record.
listline:
        push de
        inc hl
        inc hl
        call lstnum
        ld a,' '
        call putc
lstl1:  ld a,(hl)
        inc hl
        or a
        jr z,lstl3
        cp LNUM
        jr z,lstln
        cp 0x80
        jr c,lstl2
        cp T_LASTKW+1
        jr nc,lstl2
        call prtkw
        jr lstl1
lstln:  call lstnum
        jr lstl1
lstl2:  call putc
        jr lstl1
; Print the number at HL, HL after it.
lstnum: ld e,(hl)
        inc hl
        ld d,(hl)
        inc hl
        push hl
        ex de,hl
        call prtuns
        pop hl
        ret
lstl3:  call crlf
        pop de
        ret

; Print the keyword of token A.
prtkw:  push hl
        push bc
        sub 0x80
        call kwfind
prtkw3: ld a,(hl)
        inc hl
        ld c,a
        and 0x7F
        call putc
        bit 7,c
        jr z,prtkw3
        pop bc
        pop hl
        ret

stpoke: call expr
        push hl
        call cexpr
        ld a,l
        pop hl
        ld (hl),a
        ret

stout:  call expr
        push hl
        call cexpr
        ld a,l
        pop bc
        out (c),a
        ret

; CALL address: machine code returning with RET; DE is kept for it.
stcall: call expr
        push de
        call jphl
        pop de
        ret
jphl:   jp (hl)

; DIM v(n [, m ...]) [, w(k) ...]: arrays of numbers or strings with
; subscripts from 0.
stdim:  ld a,1
        ld (DIMMODE),a
        call varref
        xor a
        ld (DIMMODE),a
        call skpcom
        ret nz
        inc de
        jr stdim

; CLEAR [n [, top]]: the variables cleared, as by RUN. n, the string space
; of other BASICs, is read and not used: the string heap takes what the
; program and the arrays leave. top is the highest address BASIC uses from
; now on (the memory above it is kept for machine code): the processor
; stack moves below it with what it holds.
stclear:
        call skpend
        jp z,clrvars
        call expr               ; n
        call skpcom
        jp nz,clrvars
        inc de
        call expr
        push de                 ; (moved with the stack)
        ex de,hl                ; DE = top
        ld hl,(RAMTOP)
        or a
        sbc hl,de
        jp c,e_illegal
        ld hl,(PROGEND)         ; the stack's reserve, the scratch strings and
        ld bc,STKRES+TSSIZE+256+4 ; 256 bytes for strings
        add hl,bc
        ex de,hl
        or a
        sbc hl,de
        jp c,e_memory
        add hl,de
        inc hl
        ld (STKTOP),hl          ; the new top of the stack
        pop de
        pop bc                  ; all that the stack holds: the return into
        pop af                  ; the statement loop, and the loop's into
        ld sp,hl                ; the command loop
        push af
        push bc
        jp clrvars

; ON n GOTO|GOSUB line, line ...: the n-th line; with fewer lines (or n 0)
; on with the next statement. n from 0 to 255.
ston:   call expr
        ld a,h
        or a
        jp nz,e_illegal
        ld c,l
        call skipsp
        ld b,a
        cp T_GOTO
        jr z,ston1
        cp T_GOSUB
        jp nz,e_syntax
ston1:  inc de
        ld hl,0                 ; the line found
ston2:  push hl
        call getlnum
        dec c
        jr nz,ston3
        ex (sp),hl
ston3:  pop hl
        call skpcom
        jr nz,ston4
        inc de
        jr ston2
ston4:  ld a,h
        or l
        ret z
        ld a,b
        cp T_GOTO
        jp z,gotohl
        jp gosubhl

; DEF FNname(v) = expression: the function remembers where its expression
; is and its argument, a number variable (so only in a program).
stdef:  ld hl,(LINEPTR)
        ld a,h
        or l
        jp z,e_direct
        call expect
        db T_FN
        call fnname
        call findvar
        push hl
        call expect
        db '('
        call parsevar
        or a
        jp nz,e_type
        call findvar
        push hl
        call expcls
        call expect
        db T_EQ
        pop bc
        pop hl
        ld (hl),e
        inc hl
        ld (hl),d
        inc hl
        ld (hl),c
        inc hl
        ld (hl),b
        jp stdata               ; the expression is passed over

; The name of a function at DE -> B, C (bit 5 of B set, bit 7 for a string).
fnname: call parsevar
        or a
        jr z,fnnam1
        set 7,b
fnnam1: set 5,b
        ret

; COLOR ink [, paper]: colours 0-7 of the 24-bit code (bit 0 red, bit 1
; green, bit 2 blue) for what is printed next; the margin takes the paper.
stcolor:
        ld c,8
        call exprbelow
        rlca
        rlca
        rlca
        rlca
        push af                 ; (applied once both are read)
        call skpcom
        jr z,stcol2
        ld a,(ATTR)
        and 7
        jr stcol1
stcol2: inc de
        ld c,8
        call exprbelow
stcol1: pop bc                  ; B = the ink, in bits 6-4
        or b
        ld (ATTR),a
        jp setmat

stbeep: ld hl,1000
        ld bc,5
        jp tone

; SOUND frequency (Hz, 20-12000), duration (1/50 s); with a third
; argument, the original's form (snd3).
stsound:
        call expr
        push hl
        call cexpr
        ld b,h
        ld c,l
        pop hl
        call skpcom
        jp z,snd3

; Square wave on the sound line (port 0xAF bit 3) for BC ticks of 20 ms;
; tonem with A = 0: as long a silence.
tone:   ld a,0x08
tonem:  push de
        push af
        bit 7,b
        jp nz,e_illegal
        ld (TMP2),bc
        push hl
        ld de,20
        or a
        sbc hl,de
        jp c,e_illegal
        ld de,12000-20
        sbc hl,de
        jp nc,e_illegal
        pop hl
        push hl
        ld b,h
        ld c,l
        ld hl,52600             ; half period in loops of 38 cycles, less
        call udiv               ; the two that the rest of a half period takes
        dec hl
        dec hl
        ld (TMP1),hl
        pop hl
        ld bc,25                ; half periods per 20 ms
        call udiv
        ld a,h
        or l
        jr nz,tone1
        inc hl
tone1:  ld (TMP3),hl
        pop af
        ld d,a                  ; the bit toggled
        ld e,0
tone2:  ld hl,(TMP2)
        ld a,h
        or l
        jr z,tone5
        dec hl
        ld (TMP2),hl
        ld a,(BRKFLG)
        or a
        jr nz,tone6
        ld hl,(TMP3)
tone3:  ld a,e
        xor d
        ld e,a
        out (0xAF),a
        ld bc,(TMP1)
tone4:  dec bc
        ld a,b
        or c
        nop
        nop
        jp nz,tone4
        dec hl
        ld a,h
        or l
        jr nz,tone3
        jr tone2
tone5:  xor a
        out (0xAF),a
        pop de
        ret
tone6:  xor a                   ; DELTA: silence, then the break
        out (0xAF),a
        jp dobreak

; Printer: wait while busy (port 0x10 bit 1), byte to port 0x11, strobe.
; A carriage return is followed by a line feed.
lptout: cp 0x0D
        jr nz,lpt1
        call lptbyte
        xor a
        ld (PRCOL),a
        ld a,0x0A
        jr lptbyte
lpt1:   push hl
        ld hl,PRCOL
        inc (hl)
        pop hl
lptbyte:
        push af
lptw:   in a,(0x10)
        and 2
        jr z,lptw1
        ld a,(BRKFLG)
        or a
        jr z,lptw
lptw1:  pop af
        out (0x11),a
        push af
        ld a,1
        out (0x10),a
        xor a
        out (0x10),a
        pop af
        ret

; DATA items: skipped when run (up to the end of the statement).
stdata: ld a,(de)
        or a
        ret z
        cp ':'
        ret z
        inc de
        cp '"'
        jr nz,stdata
stdata1:
        ld a,(de)
        or a
        ret z
        inc de
        cp '"'
        jr nz,stdata1
        jr stdata

; RESTORE [line]: the next READ takes the first DATA item from the start
; of the program, or of that line on (DATAPTR on the 0 before the line).
strestore:
        ld hl,0
        call skpend
        jr z,strs1
        call getlnum
        ld b,h
        ld c,l
        call findline
        jp nz,e_noline
        dec hl
strs1:  ld (DATAPTR),hl
        ret

; READ v [, v ...]: the next DATA items of the program, in order.
stread: call varref
        ld (TMP1),hl
        ld (TMP2),a
        call nextdata           ; HL = the item
        ld a,(TMP2)
        or a
        jr nz,strd2
        call atof
        jp c,finerr
        ld hl,(TMP1)
        call fstore
        ld hl,(AEND)
        jr strd5
strd2:  push de                 ; string: quoted, or up to , or :
        ld de,(TSP)
        push de
        inc de
        ld b,0
        ld c,0
        ld a,(hl)
        cp '"'
        jr nz,strd3
        inc hl
        ld c,a
strd3:  ld a,(hl)
        or a
        jr z,strd4
        cp c
        jr z,strd3b
        inc c
        dec c
        jr nz,strd3a
        cp ','
        jr z,strd4
        cp ':'
        jr z,strd4
strd3a: ld (de),a
        inc hl
        inc de
        inc b
        jr strd3
strd3b: inc hl                  ; closing quote
strd4:  ld (AEND),hl
        pop hl
        ld (hl),b
        pop de
        ld bc,(TMP1)
        call strstore
        ld hl,(AEND)
strd5:  ld a,(hl)               ; past a comma to the next item
        cp ' '
        jr nz,strd6
        inc hl
        jr strd5
strd6:  cp ','
        jr nz,strd7
        inc hl
strd7:  ld (DATAPTR),hl
        call skpcom
        ret nz
        inc de
        jr stread

; HL = the next DATA item: after DATAPTR, or in the next DATA statement of
; the program. Tokens never occur inside strings or REM text, so a DATA
; token byte in a line's text always starts a DATA statement.
nextdata:
        ld hl,(DATAPTR)
        ld a,h
        or l
        jr z,nxd3
nxd1:   ld a,(hl)
        cp ' '
        jr nz,nxd2
        inc hl
        jr nxd1
nxd2:   or a
        jr z,nxd5
        cp ':'
        ret nz                  ; an item
nxd4:   ld a,(hl)               ; look for the next DATA in the line
        or a
        jr z,nxd5
        inc hl
        cp LNUM
        jr z,nxd4a
        cp T_DATA
        jr nz,nxd4
        ld (DATAPTR),hl
        jr nxd1
nxd4a:  inc hl
        inc hl
        jr nxd4
nxd5:   inc hl                  ; next line record
        jr nxd3a
nxd3:   ld hl,PROGBASE
nxd3a:  ld a,(hl)
        inc hl
        or (hl)
        jp z,e_data
        inc hl
        inc hl
        inc hl
        jr nxd4
