; Tape byte routines at their fixed addresses (see TAPE.md for the signal
; and the block layout). Each routine that the emulator traps begins with
; two NOPs: the trap overwrites them, and when the trap lets the routine go
; on (no tape, write protection, audible saving) it runs from the third byte
; as if nothing had been skipped.
;
; Signal: one bit = one high half period then one low half period on the
; output (port 0xAF bit 3, bit 1 keeps the motor on): about 250 us per half
; for a 0, 125 us for a 1. A byte is a 0 start bit, 8 data bits (lowest
; first) and a 1 stop bit. The input is bit 7 of port 0xAF.

HALF0:  equ 33                  ; wdelay loops (30 cycles each)
HALF1:  equ 16
RTHRESH: equ 16                 ; rbit loops: shorter high level = 1

        ; 0x3A81: motor on, let it settle, then a leader of 1 bits.
leader: push af
        push bc
        push de
        ld a,0x02
        out (0xAF),a
        ld bc,0
        call wdelay
        ld de,800
leader1:
        scf
        call wbit
        dec de
        ld a,d
        or e
        jr nz,leader1
        pop de
        pop bc
        pop af
        ret

; (Part of the tokeniser, in the room the fixed addresses leave.)
crnnok: ld a,(hl)
        call toupper
crncopy:
        ld (de),a
        inc hl
        inc de
        jp crn0

        defs 0x3AA9-$
        ; 0x3AA9: write the byte in A.
wrbyte: nop
        nop
        push af
        push bc
        push de
        ld d,a
        and a                   ; start bit 0
        call wbit
        ld e,8
wrbyte1:
        rr d
        call wbit
        dec e
        jr nz,wrbyte1
        scf                     ; stop bit 1
        call wbit
        pop de
        pop bc
        pop af
        defs 0x3ACF-$
        ret

; One bit from the carry: high half period, low half period.
wbit:   ld bc,HALF0
        jr nc,wbit1
        ld bc,HALF1
wbit1:  ld a,0x0A
        out (0xAF),a
        call wdelay
        ld a,0x02
        out (0xAF),a
wdelay: push bc
wdelay1:
        dec bc
        ld a,b
        or c
        jr nz,wdelay1
        pop bc
        ret

; PAGE: output past the bottom row goes on at the top row instead of
; scrolling; SCROLL: scrolling again.
stpage: ld a,1
        db 0xFE                 ; (cp n: passes the xor)
stscroll:
        xor a
        ld (PAGEFL),a
        ret


        defs 0x3AF3-$
        ; 0x3AF3: motor on, wait for a leader (256 bits 1 in a row).
        ; Carry set when no signal comes.
sync:   nop
        nop
        push bc
        push de
        ld a,0x02
        out (0xAF),a
sync0:  ld d,0
sync1:  call rbit
        jr c,sync2
        or a
        jr z,sync0
        inc d
        jr nz,sync1
        and a
sync2:  pop de
        pop bc
        jr syncr
; (The rest of CLOAD, in the room the fixed addresses leave.)
; BC bytes from tape to HL: Z when their sum is the header's.
cldata: ld de,0
cldd1:  ld a,b
        or c
        jr z,cldd2
        call rdb
        ld (hl),a
        add a,e
        ld e,a
        jr nc,cldd1a
        inc d
cldd1a: inc hl
        dec bc
        jr cldd1
cldd2:  ld hl,(HDR+20)
        or a
        sbc hl,de
        ret



; The word of token A at DE on; A = its last character.
kwcopy: sub 0x80
        call kwfind
kwc2:   ld a,(hl)
        inc hl
        ld c,a
        and 0x7F
        ld (de),a
        inc de
        bit 7,c
        jr z,kwc2
        ret


; Found and the block's name.
found:  call prtin
        db "Found ",0
        jp prthname


        defs 0x3B47-$
syncr:
        ret

        ; 0x3B48: read a byte into A, carry clear; carry set on time-out.
rdbyte: nop
        nop
        push bc
        push de
rdbyte0:
        call rbit
        jr c,rdbyte3
        or a
        jr nz,rdbyte0           ; leader bits before the start bit
        ld e,8
        ld d,0
rdbyte1:
        call rbit
        jr c,rdbyte3
        rrca
        rr d
        dec e
        jr nz,rdbyte1
        call rbit               ; stop bit
        jr c,rdbyte3
        ld a,d
        and a
        jr rdbyte4
rdbyte3:
        scf
rdbyte4:
        pop de
        pop bc
        jr rdbytr
; Another block: skip its data, look further.
cldskip:
        call prtin
        db "Skip ",0
        call prthname
        ld bc,(HDR+18)
cldsk1: ld a,b
        or c
        jp z,cld0
        call rdb
        dec bc
        jr cldsk1


        defs 0x3B8D-$
rdbytr:
        ret

; One bit: A = 1 or 0, carry clear; carry set when the line stays low for
; about a second. Preserves DE.
rbit:   push hl
        ld hl,0
rbit1:  in a,(0xAF)
        rla
        jr c,rbit2
        dec hl
        ld a,h
        or l
        jr nz,rbit1
        pop hl
        scf
        ret
rbit2:  ld l,0
rbit3:  inc l
        jr z,rbit4
        in a,(0xAF)
        rla
        jr c,rbit3
rbit4:  ld a,l
        cp RTHRESH
        ld a,1
        jr c,rbit5
        xor a
rbit5:  pop hl
        and a
        ret
