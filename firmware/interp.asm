; Start-up, the command loop, program storage and the statement loop.
;
; A program line is stored as: line number (word), record length (byte,
; header and terminator included), tokenised text, 0. The program ends with
; the word 0xFFFF at PROGEND.

; Find the top of RAM: a byte that does not keep what is written to it is
; beyond the fitted RAM. The probe restores the bytes it tests.
proberam:
        ld hl,0xBFFF
        ld de,0xFFFF
        ld bc,0x7FFF
        ld a,(0x8000)
        push af
        ld a,0x55
        ld (0x8000),a
        ld a,(0x8000)
        cp 0x55
        jr nz,probe1
        ld a,0xAA
        ld (0x8000),a
        ld a,(0x8000)
        cp 0xAA
        jr nz,probe1
        pop af
        ld (0x8000),a
        ld a,(0xC000)
        push af
        ld a,0x55
        ld (0xC000),a
        ld a,(0xC000)
        cp 0x55
        jr nz,probe2
        ld a,0xAA
        ld (0xC000),a
        ld a,(0xC000)
        cp 0xAA
        jr nz,probe2
        pop af
        ld (0xC000),a
        ex de,hl                ; 48 KB, unless 0xE000 is read-only (the SD
        ld a,(0xE000)           ; interface's ROM): then the top is 0xDFFF
        ld b,a
        cpl
        ld (0xE000),a
        ld a,(0xE000)
        cp b
        jr nz,probe4
        ld hl,0xDFFF
        jr probe3
probe4: ld a,b
        ld (0xE000),a
        jr probe3
probe1: ld h,b
        ld l,c
probe2: pop af
probe3: ld (RAMTOP),hl
        inc hl
        ld (STKTOP),hl
        ret

cold:   di
        ld sp,0x8000
        im 1
        ld hl,RAMBASE           ; system area cleared
        ld de,RAMBASE+1
        ld bc,CASEMODE-RAMBASE-1
        ld (hl),0
        ldir
        xor a
        ld (CASEMODE),a
        call proberam
        ld hl,(STKTOP)
        ld sp,hl
        ld a,0x74               ; white on blue
        ld (ATTR),a
        ld a,0xFF
        ld (LASTKEY),a
        ld (INPY),a
        ld a,r                  ; the generator must not start at 0
        ld l,a
        ld h,0x9E
        ld (SEED),hl
        ld hl,0x7F4A
        ld (SEED+2),hl
        xor a
        out (0xAF),a
        call vinit
        call cls
        call donew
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
        xor a
        out (0xAF),a
        ld (PRDEV),a
        ld (CURSON),a
        ld (NOCLR),a
        ld (BRKFLG),a
        ld (KWPTR+1),a
        ld a,0xFF
        ld (LASTKEY),a
        ld (INPY),a
        ld a,(ATTR)             ; keep a readable colour pair
        ld b,a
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
        call clrvars
        ei
        jp ready

; The program is sound when walking its records from PROGBASE reaches the
; end marker at PROGEND; otherwise it is cleared.
checkprog:
        ld hl,PROGBASE
chkp1:  ld de,(PROGEND)
        or a
        push hl
        sbc hl,de
        pop hl
        jr z,chkp2
        jr nc,donew
        inc hl
        inc hl
        ld a,(hl)
        dec hl
        dec hl
        cp 4
        jr c,donew
        ld e,a
        ld d,0
        add hl,de
        jr chkp1
chkp2:  ld a,(hl)
        inc hl
        and (hl)
        inc a
        ret z
; NEW: empty program, variables cleared.
donew:  ld hl,PROGBASE
        ld (PROGEND),hl
        ld (hl),0xFF
        inc hl
        ld (hl),0xFF
        jp clrvars

; Variables, arrays, strings and both stacks cleared.
clrvars:
        push de
        xor a
        ld (NVARS),a
        call clrcache           ; the caches, then the names
        ld b,128
clrv1:  ld (hl),a
        inc hl
        djnz clrv1
        ld hl,(PROGEND)
        inc hl
        inc hl
        ld (VARTOP),hl
        ld hl,FORSTK
        ld (FORSP),hl
        ld hl,GOSTK
        ld (GOSP),hl
        ld hl,TEMPSTR
        ld (TSP),hl
        ld hl,0
        ld (DATAPTR),hl
        ld (CONTLN),hl
        call strtop
        ld (STRBOT),hl
        pop de
        ret

; Forget the names found in the text (a new line in CRBUF).
clrcache:
        ld hl,KCACHE
        ld b,128
        call clrc1
        ld hl,VCACHE
        ld b,128
clrc1:  ld (hl),0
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
        jp z,clrvars
        ld (TMP3),hl            ; where the record goes
        push de
        ld h,d
        ld l,e
        ld bc,0
edl2:   ld a,(hl)
        or a
        jr z,edl3
        inc hl
        inc bc
        jr edl2
edl3:   pop de
        ld a,b
        or a
        jp nz,e_toolong
        ld a,c
        cp 252
        jp nc,e_toolong
        add a,4
        ld c,a                  ; record size
        ld (TMP1),bc
        ld hl,(PROGEND)         ; room for it below the stack reserve?
        inc hl
        inc hl
        add hl,bc
        push de
        ex de,hl
        ld hl,(STKTOP)
        ld bc,0-STKRES
        add hl,bc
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
        ld a,(TMP2)
        ld (hl),a
        inc hl
        ld a,(TMP2+1)
        ld (hl),a
        inc hl
        ld (hl),c
        inc hl
        pop de
        ex de,hl
edl4:   ld a,(hl)
        ld (de),a
        inc hl
        inc de
        or a
        jr nz,edl4
        jp clrvars

; Remove the line record at HL. Preserves DE, HL.
delline:
        push de
        push hl
        inc hl
        inc hl
        ld a,(hl)
        ld (TMP1),a
        dec hl
        dec hl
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
        dec hl
        ld a,e
        and d
        inc a
        jr z,fndl3              ; end marker: not found
        ex de,hl                ; compare line number (HL) with BC
        or a
        sbc hl,bc
        ex de,hl
        jr nc,fndl2
        inc hl
        inc hl
        ld e,(hl)
        ld d,0
        dec hl
        dec hl
        add hl,de
        jr fndl1
fndl2:  ld a,e                  ; DE = difference: Z when 0
        or d
        pop de
        ret
fndl3:  or 1
        pop de
        ret

; Tokenise INBUF into CRBUF: keywords outside strings become one byte,
; letters outside strings upper case, '?' is PRINT; REM keeps its text and
; DATA its items, as typed.
crunch: ld hl,INBUF
        ld de,CRBUF
crn0:   ld a,(hl)
        or a
        jp z,crnend
        cp '"'
        jr z,crnstr
        cp '?'
        jr nz,crn1
        ld a,T_PRINT
        ld (de),a
        inc hl
        inc de
        jr crn0
crn1:   call toupper
        call isletter
        jr nc,crncopy
        push de
        ld de,kwtab
        ld c,0x80
crnkw:  ld a,(de)
        or a
        jr z,crnnokw
        push hl
crnkc:  ld a,(hl)
        call toupper
        ld b,a
        ld a,(de)
        and 0x7F
        cp b
        jr nz,crnmiss
        ld a,(de)
        inc de
        inc hl
        bit 7,a
        jr z,crnkc
        pop af                  ; matched: HL is after the word
        pop de
        ld a,c
        ld (de),a
        inc de
        cp T_REM
        jr z,crnrem
        cp T_DATA
        jr z,crndata
        jr crn0
crndata:                        ; DATA items stay as typed up to the next ':'
        ld a,(hl)
        or a
        jr z,crnend
        cp ':'
        jr z,crn0
        ld (de),a
        inc hl
        inc de
        cp '"'
        jr nz,crndata
crndat1:
        ld a,(hl)
        or a
        jr z,crnend
        ld (de),a
        inc hl
        inc de
        cp '"'
        jr nz,crndat1
        jr crndata
crnmiss:
        ld a,(de)
        inc de
        bit 7,a
        jr z,crnmiss
        pop hl
        inc c
        jr crnkw
crnnokw:
        pop de
        ld a,(hl)
        call toupper
crncopy:
        ld (de),a
        inc hl
        inc de
        jr crn0
crnstr: ld (de),a
        inc hl
        inc de
crnstr1:
        ld a,(hl)
        or a
        jr z,crnend
        ld (de),a
        inc hl
        inc de
        cp '"'
        jr nz,crnstr1
        jp crn0
crnrem: ld a,(hl)
        ld (de),a
        inc hl
        inc de
        or a
        jr nz,crnrem
        ret
crnend: ld (de),a
        ret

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
        ld hl,TEMPSTR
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
        inc hl
        inc hl
        ld c,(hl)
        ld b,0
        dec hl
        dec hl
        add hl,bc
        call setline

; Continue at the line record HL; at the end marker the program ends.
; Reached by a call from the statement loop or by a jump from a statement
; (whose return address is the loop's): either way the loop starts afresh.
setline:
        ld a,(hl)
        inc hl
        and (hl)
        inc a
        jp z,progend
        dec hl
        ld (LINEPTR),hl
        inc hl
        inc hl
        inc hl
        ex de,hl
        pop af                  ; a jump: on with the statement loop
        jp runloop

; Execute one statement at DE (A = its first byte).
stmt:   cp 0x80
        jp c,stlet
        cp T_NEXT               ; the one that loops, first
        jr nz,stmt1
        inc de
        jp stnext
stmt1:
        cp T_LASTST+1
        jp nc,dskstmt
        inc de
        sub 0x80
        add a,a
        ld l,a
        ld h,0
        ld bc,stmttab
        add hl,bc
        ld a,(hl)
        inc hl
        ld h,(hl)
        ld l,a
        jp (hl)

stmttab:
        dw stend, stfor, stnext, stinput, stif, stgoto, stgosub, streturn
        dw strem, ststop, stprint, stlet, stlist, strun, stnew, stcls
        dw stpoke, stout, stcall, stdim, stcolor, stbeep, stsound, stcsave
        dw stcload, stlprint, stllist, stdata, stread, strestore, stcont

; --- Errors ----------------------------------------------------------------

e_syntax:   ld a,1
            jr error
e_div0:     ld a,2
            jr error
e_noline:   ld a,3
            jr error
e_return:   ld a,4
            jr error
e_next:     ld a,5
            jr error
e_memory:   ld a,6
            jr error
e_subscr:   ld a,7
            jr error
e_type:     ld a,8
            jr error
e_illegal:  ld a,9
            jr error
e_strlong:  ld a,10
            jr error
e_overflow: ld a,11
            jr error
e_tape:     ld a,12
            jr error
e_nest:     ld a,13
            jr error
e_redim:    ld a,14
            jr error
e_toolong:  ld a,15
            jr error
e_data:     ld a,17
            jr error
e_cont:     ld a,18
            jr error
e_nofn:     ld a,19
            jr error
e_direct:   ld a,20
            jr error
e_vars:     ld a,21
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
        ld a,(hl)
        inc hl
        ld h,(hl)
        ld l,a
        call prtuns
err4:   call crlf
        ld hl,0
        ld (LINEPTR),hl
        jp ready
