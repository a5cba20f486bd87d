; Start-up, the command loop, program storage and the statement loop.
;
; A program line is stored as: link (the address of the next line), line
; number, tokenised text, 0. The program ends with a link of 0 at PROGEND.

; Find the top of RAM: a byte that does not keep what is written to it is
; beyond the fitted RAM (0xE000 is read-only with the SD interface's ROM:
; the top is then 0xDFFF). The probe restores the bytes it tests.
proberam:
        ld hl,0x8000
        call probe
        ld hl,0x7FFF
        jr nz,probe3
        ld hl,0xC000
        call probe
        ld hl,0xBFFF
        jr nz,probe3
        ld hl,0xE000
        call probe
        ld hl,0xDFFF
        jr nz,probe3
        ld hl,0xFFFF
probe3: ld (RAMTOP),hl
        inc hl
        ld (STKTOP),hl
        ret
; Z when the byte at HL keeps its complement.
probe:  ld a,(hl)
        ld b,a
        cpl
        ld (hl),a
        cp (hl)
        ld (hl),b
        ret

cold:   di
        ld sp,0x8000
        im 1
        ld hl,RAMBASE           ; system area cleared (up to the 0 before
        ld de,RAMBASE+1         ; the program, which RESTORE relies on)
        ld bc,PROGBASE-RAMBASE-1
        ld (hl),0
        ldir
        call proberam
        ld hl,(STKTOP)
        ld sp,hl
        ld a,r                  ; the generator must not start at 0
        ld l,a
        ld h,0x9E
        ld (SEED),hl
        ld hl,0x7F4A
        ld (SEED+2),hl
        call reinit             ; (no program yet: cleared)
        call prtin
        db "MORVIX BASIC 1."
        db 0x30+VERSION_MINOR
        db 0x0D
        db "(C) MORVIX", 0x0D, 0
        call freemem
        call prtuns
        call prtin
        db " bytes free", 0x0D, 0
        ei
        jp ready

; Escape key: any registers, any stack. Screen and chip set up again, the
; program is kept when it is sound, else cleared.
warm:   di
        ld sp,0x8000
        im 1
        call proberam
        ld hl,(STKTOP)
        ld sp,hl
        call reinit
        ei
        jp ready
reinit: xor a
        out (0xAF),a
        ld (PRDEV),a
        ld (CURSON),a
        ld (NOCLR),a
        ld (BRKFLG),a
        ld (KWPTR+1),a
        ld a,0xFF
        ld (LASTKEY),a
        ld (INPY),a
        ld a,(ATTR)             ; keep a readable colour pair (white on blue
        ld b,a                  ; at power-on)
        rrca
        rrca
        rrca
        rrca
        xor b
        and 7
        jr nz,warm1
        ld a,0x74
        ld (ATTR),a
warm1:  call vinit
        call cls
        call checkprog
        jp clrvars

; The program is sound when its links lead up, line by line, to the end
; link at PROGEND; otherwise it is cleared.
checkprog:
        ld hl,PROGBASE
chkp1:  ld e,(hl)
        inc hl
        ld d,(hl)
        dec hl
        ld a,d
        or e
        jr z,chkp2
        ex de,hl                ; each link leads further on
        scf
        sbc hl,de
        jr c,donew
        add hl,de
        inc hl
        ld de,(PROGEND)
        ex de,hl
        or a
        sbc hl,de
        ex de,hl
        jr nc,chkp1
        jr donew
chkp2:  ld de,(PROGEND)
        or a
        sbc hl,de
        ret z
; NEW: empty program, variables cleared.
donew:  ld hl,PROGBASE
        ld (PROGEND),hl
        xor a
        ld (hl),a
        inc hl
        ld (hl),a

; Variables, arrays, strings and both stacks cleared.
; The variables start at the even address after the program's end link
; (a value's address is even: its bit 0 tells a string in VCACHE).
clrvars:
        push de
        call clrcache
        ld hl,(PROGEND)
        inc hl
        inc hl
        inc hl
        res 0,l
        ld (VARTAB),hl
        ld (VARTOP),hl
        ld hl,CTLSTK
        ld (CTLSP),hl
        ld hl,0
        ld (DATAPTR),hl
        ld (CONTLN),hl
        call strtop             ; the scratch strings just below the stack's
        ld (STRBOT),hl          ; reserve, the heap below them
        ld (TSBASE),hl
        ld (TSP),hl
        ld bc,TSSIZE-256
        add hl,bc
        ld (TSLIM),hl
        pop de
        ret

; Forget the names found in the text (a new line in CRBUF).
clrcache:
        ld hl,VCACHE
        ld b,0
clrc1:  ld (hl),b
        inc hl
        djnz clrc1
        ret

; HL = free bytes between the arrays and the string heap.
freemem:
        push de
        ld hl,(STRBOT)
        ld de,(VARTOP)
        or a
        sbc hl,de
        pop de
        ret

ready:  ld hl,(STKTOP)
        ld sp,hl
        xor a
        out (0xAF),a
        ld (TXTB),a             ; normal size for the editor
        ld (LOCFLG),a
        ld (BIGROW),a
        ld (PRDEV),a
        ld (BRKFLG),a
        ld (KWPTR+1),a          ; a word a program left half read goes
        ld (NOCLR),a
        ld (CURSON),a
        ld hl,0
        ld (LINEPTR),hl
        call crlf0
        call prtin
        db "Ready", 0x0D, 0
cmdloop:
        ld hl,(STKTOP)
        ld sp,hl
        call clrcache
        ld hl,0
        ld (LINEPTR),hl
        xor a
        ld (PRDEV),a
        ld (INPX),a
        dec a
        ld (INPY),a
        call autopr
        call getline
        ld a,(LONGLN)           ; beyond 255 characters: not taken in part
        or a
        jp nz,e_toolong
        call crunch
        ld de,CRBUF
        call skipsp
        or a
        jr z,cmdloop
        call isdigit
        jr nc,cmdexec
        call getnum
        ld a,h                  ; line numbers 1-65529
        or l
        jp z,e_syntax
        push de
        ld de,65530
        or a
        push hl
        sbc hl,de
        pop hl
        pop de
        jp nc,e_syntax
        call autoed
        jr cmdloop
cmdexec:
        call runloop
        jp ready

; Store the tokenised text at DE as line HL (an empty text deletes it).
editline:
        call skipsp
        ld (TMP2),hl            ; line number
        ld b,h
        ld c,l
        call findline
        call z,delline
        ld a,(de)
        or a
        jp z,edl5
        ld (TMP3),hl            ; where the record goes
        ld hl,(CREND)           ; the text's length
        or a
        sbc hl,de
        ld b,h
        ld c,l
        ld a,b
        or a
        jp nz,e_toolong
        ld a,c
        cp 251
        jp nc,e_toolong
        add a,5
        ld c,a                  ; record size
        ld (TMP1),bc
        ld hl,(PROGEND)         ; room for it below the scratch strings?
        inc hl
        inc hl
        add hl,bc
        push de
        ex de,hl
        call strtop
        or a
        sbc hl,de
        pop de
        jp c,e_memory
        push de
        ld hl,(PROGEND)         ; open the gap: move the rest up
        inc hl
        push hl
        ld de,(TMP3)
        or a
        sbc hl,de
        inc hl
        ld b,h
        ld c,l
        pop hl
        push hl
        ld de,(TMP1)
        add hl,de
        ex de,hl
        pop hl
        lddr
        ld hl,(PROGEND)
        ld bc,(TMP1)
        add hl,bc
        ld (PROGEND),hl
        ld hl,(TMP3)
        ld (hl),c               ; a link not 0 until relink sets it
        inc hl
        inc hl
        ld a,(TMP2)
        ld (hl),a
        inc hl
        ld a,(TMP2+1)
        ld (hl),a
        inc hl
        pop de
        ex de,hl
        ld bc,(TMP1)            ; the text and its 0
        dec bc
        dec bc
        dec bc
        dec bc
        ldir
edl5:   call relink
        jp clrvars

; Set every line's link to the line after its 0 (a line number after LNUM
; may hold a 0) and PROGEND to the end link. Preserves DE.
relink: ld hl,PROGBASE
rlk1:   ld a,(hl)
        inc hl
        or (hl)
        jr z,rlk4
        push hl
        inc hl
        inc hl
rlk2:   inc hl
        ld a,(hl)
        or a
        jr z,rlk3
        cp LNUM
        jr nz,rlk2
        inc hl
        inc hl
        jr rlk2
rlk3:   inc hl
        ld b,h
        ld c,l
        pop hl
        ld (hl),b
        dec hl
        ld (hl),c
        ld h,b
        ld l,c
        jr rlk1
rlk4:   dec hl
        ld (PROGEND),hl
        ret

; Remove the line record at HL. Preserves DE, HL.
delline:
        push de
        push hl
        ld a,(hl)               ; its size: up to the next line
        sub l
        ld (TMP1),a
        ld e,a
        ld d,0
        add hl,de
        push hl
        ex de,hl
        ld hl,(PROGEND)
        inc hl
        inc hl
        or a
        sbc hl,de
        ld b,h
        ld c,l
        pop hl
        pop de
        push de
        ldir
        ld hl,(PROGEND)
        ld a,(TMP1)
        ld e,a
        ld d,0
        or a
        sbc hl,de
        ld (PROGEND),hl
        pop hl
        pop de
        ret

; Find line BC: HL = its record (Z) or the first record after it (NZ).
; Preserves BC, DE.
findline:
        push de
        ld hl,PROGBASE
fndl1:  ld e,(hl)
        inc hl
        ld d,(hl)
        ld a,d
        or e
        jr z,fndl3              ; the end: not found
        inc hl
        ld a,(hl)
        inc hl
        push hl
        ld h,(hl)
        ld l,a
        or a
        sbc hl,bc               ; its number against BC
        pop hl
        jr nc,fndl2
        ex de,hl
        jr fndl1
fndl2:  dec hl                  ; (Z when equal)
        dec hl
        dec hl
        pop de
        ret
fndl3:  dec hl
        or 1
        pop de
        ret

; A line number: LNUM and its value, unless it is above 65529 or the
; longer text would not fit in CRBUF.
crnln:  push hl
        push de
        ex de,hl
        or a
        sbc hl,de               ; CRBUF - INBUF + what the text grew by
        ld a,h
        or a
        jr z,crnln1
        dec a
        jr nz,crnln0
        ld a,l
        cp 6
        jr c,crnln1
crnln0: pop de
        pop hl
crnln9: res 0,c
        ld a,(hl)
        jp crncopy
crnln1: pop de
        pop hl
        push de
        push bc
        ex de,hl
        push de
        call getnum
        ld bc,65530
        or a
        sbc hl,bc
        add hl,bc
        pop bc                  ; where the digits start
        jr nc,crnln2
        ex de,hl                ; DE = the number, HL after its digits
        pop bc
        ex (sp),hl
        ld (hl),LNUM
        inc hl
        ld (hl),e
        inc hl
        ld (hl),d
        inc hl
        ex de,hl
        pop hl
        res 0,c
        jp crn0
crnln2: ld h,b
        ld l,c
        pop bc
        pop de
        jr crnln9
; Character tests on A.
toupper:
        cp 'a'
        ret c
        cp 'z'+1
        ret nc
        sub 0x20
        ret
; Carry set when A is A-Z.
isletter:
        cp 'A'
        ccf
        ret nc
        cp 'Z'+1
        ret
; Carry set when A is 0-9.
isdigit:
        cp '0'
        ccf
        ret nc
        cp '9'+1
        ret

; A = byte at DE after spaces.
skipsp: ld a,(de)
        cp ' '
        ret nz
skipsp1:
        inc de
        ld a,(de)
        cp ' '
        jr z,skipsp1
        ret

; The byte after the call must come next in the text; it is passed.
expect: ex (sp),hl
        call skipsp
        cp (hl)
        inc hl
        ex (sp),hl
        jp nz,e_syntax
        inc de
        ret
; The same for ',' and ')'; cexpr then reads a whole number.
cexpr:  call expcom
        jp expr
expcom: call expect
        db ','
        ret
expcls: call expect
        db ')'
        ret

; A = byte at DE after spaces; Z when it is ','.
skpcom: call skipsp
        cp ','
        ret
; A = byte at DE after spaces; Z when it ends a statement.
skpend: call skipsp
; Z when A ends a statement.
isend:  or a
        ret z
        cp ':'
        ret z
        cp T_ELSE
        ret

; --- Statement loop --------------------------------------------------------

; Run statements from DE until the end of a direct line or of the program.
rl0:    inc de
runloop:
        ld hl,(TSBASE)
        ld (TSP),hl
runnext:                        ; (the scratch area already free)
        ld a,(BRKFLG)
        or a
        jp nz,brkstmt
        SKIPSP
        cp ':'
        jr z,rl0
        or a
        jr z,rlend
        call stmt
        ld a,(de)               ; (SKIPSP, the commonest case first)
        cp ':'
        jr z,rl0
        cp ' '
        call z,skipsp1
        cp ':'
        jr z,rl0
        or a
        jr z,rlend
        cp T_ELSE               ; after the THEN part: the ELSE part is skipped
        jp nz,e_syntax
rlelse: call strem
rlend:  ld hl,(LINEPTR)
        ld a,h
        or l
        ret z                   ; direct line done
        ld a,(hl)
        inc hl
        ld h,(hl)
        ld l,a
        call setline

; Continue at the line record HL; at the end marker the program ends.
; Reached by a call from the statement loop or by a jump from a statement
; (whose return address is the loop's): either way the loop starts afresh.
setline:
        ld a,(hl)
        inc hl
        or (hl)
        jp z,progend
        dec hl
        ld (LINEPTR),hl
        ld de,4
        ex de,hl
        add hl,de
        ex de,hl
        pop af                  ; a jump: on with the statement loop
        jr runloop

; Execute one statement at DE (A = its first byte).
stmt:   cp 0x80
        jp c,stlet
        cp T_NEXT               ; the one that loops, first
        jr nz,stmt1
        inc de
        jp stnext
stmt1:  inc de
        ld hl,stmttab
        sub 0x80
        cp T_LASTST-0x7F
        jp c,jptab
        sub T_CLS-0x80
        cp T_LASTKW-T_CLS+1
        ld hl,stmtx
        jp c,jptab
        jp e_syntax

stmttab:
        dw stend, stfor, stnext, stdata, stinput, stdim, stread, stlet
        dw stgoto, strun, stif, strestore, stgosub, streturn, strem, ststop
        dw ston, stlprint, stdef, stpoke, stprint, stcont, stlist, stllist
        dw stclear, strenum, stauto, stload, stsave, stcload, stcsave, stcall
        dw stinit, stsound, stplay, sttx, stgr, stscreen, stdisplay, ststore
        dw stscroll, stpage, stdata, stsete, stet, steg, stcursor, stdata
        dw stdata, stnew
stmtx:  dw stcls, stout, stcolor, stbeep, e_syntax, e_syntax, e_syntax, e_syntax
        dw stdir, stsavem, stloadm, stkill, stdefchr, stlocate, stsize, stplot
        dw stunplot, stline

; --- Errors ----------------------------------------------------------------

; Each entry passes over the next ones (as ld bc,nn) to the last.
e_syntax:   ld a,1
            db 0x01
e_div0:     ld a,2
            db 0x01
e_noline:   ld a,3
            db 0x01
e_return:   ld a,4
            db 0x01
e_next:     ld a,5
            db 0x01
e_memory:   ld a,6
            db 0x01
e_subscr:   ld a,7
            db 0x01
e_type:     ld a,8
            db 0x01
e_illegal:  ld a,9
            db 0x01
e_strlong:  ld a,10
            db 0x01
e_overflow: ld a,11
            db 0x01
e_tape:     ld a,12
            db 0x01
e_nest:     ld a,13
            db 0x01
e_redim:    ld a,14
            db 0x01
e_toolong:  ld a,15
            db 0x01
e_data:     ld a,17
            db 0x01
e_cont:     ld a,18
            db 0x01
e_nofn:     ld a,19
            db 0x01
e_direct:   ld a,20
            jr error
; A break between two statements (DELTA, STOP) can be continued from DE;
; one in the middle of a statement cannot.
brkstmt:    ld hl,(LINEPTR)
            ld (CONTLN),hl
            ld (CONTPTR),de
            ld a,16
            jr error
dobreak:    ld hl,0
            ld (CONTLN),hl
            ld a,16

; Print "<message>" and " in <line>" when a program was running.
error:  ld hl,(STKTOP)
        ld sp,hl
        cp 16
        jr z,error0
        ld hl,0
        ld (CONTLN),hl
error0: push af
        xor a
        out (0xAF),a            ; motor and sound off
        ld (DIMMODE),a
        ld (TXTB),a
        ld (AUTOST),a
        ld (PRDEV),a
        ld (BRKFLG),a
        ld (NOCLR),a
        ld (CURSON),a
        call crlf0
        pop af
        ld hl,(ERRTXT)          ; error 0: the text at ERRTXT
        or a
        jr z,err3
        ld hl,errmsgs
        ld b,a
err1:   dec b
        jr z,err3
err2:   ld a,(hl)
        inc hl
        or a
        jr nz,err2
        jr err1
err3:   call prtz
        ld hl,(LINEPTR)
        ld a,h
        or l
        jr z,err4
        call prtin
        db " in ",0
        ld hl,(LINEPTR)
        inc hl
        inc hl
        ld a,(hl)
        inc hl
        ld h,(hl)
        ld l,a
        call prtuns
err4:   call crlf
        ld hl,0
        ld (LINEPTR),hl
        jp ready
