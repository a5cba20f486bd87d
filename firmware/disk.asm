; DIR, SAVE, LOAD, SAVEM, LOADM and KILL: the disk system in the ROM of the
; SD interface, found by its signature at 0xE000 and called through its
; entry table (sdrom.asm). The tape header's scratch (HDR) is the file
; control block; the disk's errors come with their own texts.

SDSIG:   equ 0xE000             ; "MORVIXSD", then the table's version
SD_NAME: equ 0xE00D
SD_DIR:  equ 0xE010
SD_LOAD: equ 0xE013
SD_SAVE: equ 0xE016
SD_KILL: equ 0xE019
SD_MSG:  equ 0xE01C
SDFCB:   equ HDR                ; name (10), type, address, length, flags, low, high
SD_DAMAGED: equ 14              ; the disk system's "File damaged"


; The interface's ROM must be there.
dskcheck:
        push de
        ld hl,SDSIG
        ld de,sdsig
        ld b,8
dskc1:  ld a,(de)
        cp (hl)
        jr nz,dskc2
        inc hl
        inc de
        djnz dskc1
        ld a,(hl)               ; entry table version 1 or later
        or a
        pop de
        ret nz
        push de
dskc2:  pop de
        ld hl,nointf
        jr dskerr1

; The interface's ROM, then "name" into the FCB, the rest of it cleared.
dskname:
        call dskcheck
        call strexpr
        ld b,(hl)
        inc hl
        push de
        ld ix,SDFCB
        call SD_NAME
        pop de
        jr c,dskerr
        ld hl,SDFCB+10
        ld b,10
dskn3:  ld (hl),0
        inc hl
        djnz dskn3
        ret

; A = the disk system's error code: its text, as a BASIC error.
dskerr: call SD_MSG
dskerr1:
        ld (ERRTXT),hl
        xor a
        jp error

sdsig:  db "MORVIXSD"
nointf: db "No disk interface",0

; The entry at HL with the FCB; an error stops the statement.
dskcall:
        push de
        ld ix,SDFCB
        call jphl
        pop de
        ret nc
        jr dskerr

; The FCB's window for loads: the program area up to the stack's reserve.
dskwindow:
        ld hl,PROGBASE
        ld (SDFCB+16),hl
        ld hl,(STKTOP)
        ld bc,0-STKRES
        add hl,bc
        ld (SDFCB+18),hl
        ret

; DIR: a line for each file, then the free space.
stdir:  call dskcheck
        push de
        ld ix,SDFCB
        ld hl,dirline
        call SD_DIR
        jr c,dskerr
        call prtz
        call crlf
        pop de
        ret
dirline:
        ld a,(BRKFLG)
        or a
        jp nz,dobreak
        call prtz
        jp crlf
; SAVE "name": the program, with its end marker.
stsave: call dskname
        ld a,1
        ld (SDFCB+10),a
        ld hl,PROGBASE
        ld (SDFCB+11),hl
        ld hl,(PROGEND)
        inc hl
        inc hl
        ld bc,PROGBASE
        or a
        sbc hl,bc
        ld (SDFCB+13),hl
stsv1:  ld hl,SD_SAVE
        jr dskcall

; SAVEM "name",start,length: a block of memory.
stsavem:
        call dskname
        call cexpr
        ld (SDFCB+11),hl
        call cexpr
        ld a,h
        or l
        jp z,e_illegal
        ld (SDFCB+13),hl
        ld a,2
        ld (SDFCB+10),a
        jr stsv1

; LOAD "name": a program in place of the one in memory.
stload: call dskname
        ld a,1
        ld (SDFCB+10),a
        ld (SDFCB+15),a         ; at PROGBASE, whatever it was saved from
        ld hl,PROGBASE
        ld (SDFCB+11),hl
        call dskwindow
        ld ix,SDFCB
        call SD_LOAD
        jr nc,stld1
        push af
        ld a,(SDFCB+15)         ; partly overwritten: no program left
        rla
        call c,donew
        pop af
        jp dskerr
stld1:  ld hl,(SDFCB+13)
        ld de,PROGBASE-2
        add hl,de
        ld (PROGEND),hl
        call checkprog          ; records that do not lead to the end marker: cleared
        call clrvars
        ld hl,(PROGEND)
        ld de,PROGBASE
        or a
        sbc hl,de
        jp nz,ready
        ld hl,(SDFCB+13)
        ld de,2
        sbc hl,de
        jp z,ready              ; an empty program
        ld a,SD_DAMAGED
        jp dskerr

; LOADM "name"[,address]: a block back where it came from, or at address.
stloadm:
        call dskname
        call skpcom
        jr nz,stlm1
        inc de
        call expr
        ld (SDFCB+11),hl
        ld a,1
        ld (SDFCB+15),a
stlm1:  ld a,2
        ld (SDFCB+10),a
        call dskwindow
        push de
        ld ix,SDFCB
        call SD_LOAD
        push af
        ld a,(SDFCB+15)         ; over the program or the variables: the
        rla                     ; program is checked, the variables cleared
        jr nc,stlm2
        ld hl,(SDFCB+11)
        ld de,(VARTOP)
        or a
        sbc hl,de
        jr nc,stlm2
        call checkprog
        call clrvars
stlm2:  pop af
        pop de
        ret nc
        jp dskerr

; KILL "name".
stkill: call dskname
        ld hl,SD_KILL
        jp dskcall
