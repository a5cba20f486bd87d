; A 16 KB test ROM shaped like the BASIC's tape code where the traps go, with
; a second copy of the byte routines at other addresses for a custom ROM.
;
; Each byte routine begins with two NOPs (where the trap opcode is patched in)
; followed by its "own" code, which counts its runs in RAM and returns a
; recognisable result, so a test sees whether the ROM's routine ran on.
;
; The test picks a scenario by setting PC after the hard reset; routine
; addresses come from RAM vectors that the test fills in.

vecRead:    equ 0x7300          ; address of the read-byte routine
vecWrite:   equ 0x7302          ; address of the write-byte routine
vecSync:    equ 0x7304          ; address of the leader-search routine
results:    equ 0x7000          ; A, F pairs from the calls
ownRead:    equ 0x7100          ; runs of each routine's own code
ownWrite:   equ 0x7101
ownSync:    equ 0x7102
ownLeader:  equ 0x7103
ownTrailer: equ 0x7104
done:       equ 0x7200          ; 0xAA once the scenario has finished
stack:      equ 0x7FF0

        org 0
        di
        ld sp, stack
        jp finish

; --- scenario: five reads, each entered with carry set and A = 0x99 -------
        ds 0x0100 - $
readFive:
        ld sp, stack
        ld hl, results
        ld b, 5
readLoop:
        push bc
        push hl
        ld a, 0x99
        scf
        call callRead
        pop hl
        push af
        pop de
        ld (hl), d
        inc hl
        ld (hl), e
        inc hl
        pop bc
        djnz readLoop
        jp finish

; --- scenario: leader, four data bytes, then the end of the block ---------
        ds 0x0200 - $
saveBlock:
        ld sp, stack
        call 0x3A81             ; leader
        ld hl, blockData
        ld b, 4
saveLoop:
        ld a, (hl)
        push hl
        push bc
        call callWrite
        pop bc
        pop hl
        inc hl
        djnz saveLoop
        ld a, 0xFF
        call 0x1DFF             ; block end: on to the trailer
        jp finish
blockData:
        db 0xD3, 0x01, 0x02, 0xD6

; --- scenario: four data bytes through the write vector only --------------
        ds 0x0280 - $
writeFour:
        ld sp, stack
        ld hl, blockData
        ld b, 4
writeLoop:
        ld a, (hl)
        push hl
        push bc
        call callWrite
        pop bc
        pop hl
        inc hl
        djnz writeLoop
        jp finish

; --- scenario: one leader search, entered with carry set and A = 0x55 -----
        ds 0x0300 - $
syncOnce:
        ld sp, stack
        ld a, 0x55
        scf
        call callSync
        push af
        pop de
        ld (results), de        ; F then A
        jp finish

; --- scenario: endless reads (for the stall test) -------------------------
        ds 0x0380 - $
readForever:
        ld sp, stack
        call callRead
        jr readForever

finish:
        ld a, 0xAA
        ld (done), a
stop:
        halt
        jr stop

callRead:
        ld ix, (vecRead)
        jp (ix)
callWrite:
        ld ix, (vecWrite)
        jp (ix)
callSync:
        ld ix, (vecSync)
        jp (ix)

; --- the custom ROM's routines (points 0x1000-0x1400) ---------------------
        ds 0x1000 - $
        nop
        nop
        jp readOwn
        ds 0x1100 - $
        nop
        nop
        jp writeOwn
        ds 0x1200 - $
        nop
        nop
        jp syncOwn

; Own code of each routine; a real ROM would time pulses here.
readOwn:
        ld a, (ownRead)
        inc a
        ld (ownRead), a
        ld a, 0xEE
        scf
        ret
writeOwn:
        push af
        ld a, (ownWrite)
        inc a
        ld (ownWrite), a
        ld a, 0x09              ; one pulse on the sound line
        out (0xAF), a
        xor a
        out (0xAF), a
        pop af
        ret
syncOwn:
        ld a, (ownSync)
        inc a
        ld (ownSync), a
        ld a, 0x77
        scf
        ret
leaderOwn:
        ld a, (ownLeader)
        inc a
        ld (ownLeader), a
        ret
trailerOwn:
        ld a, (ownTrailer)
        inc a
        ld (ownTrailer), a
        ret

; --- the BASIC's addresses -------------------------------------------------
        ds 0x1DFF - $
        jp trailerOwn           ; its operand is patched to 0x1FAF

        ds 0x1FAF - $
        call 0x3AA9             ; the single byte in A, through the write routine
        ret

        ds 0x3A81 - $
        jp leaderOwn            ; patched to RET

        ds 0x3AA9 - $
        nop
        nop
        call writeOwn
        ds 0x3ACF - $
        ret

        ds 0x3AF3 - $
        nop
        nop
        call syncOwn
        ds 0x3B47 - $
        ret

        nop                     ; 0x3B48
        nop
        call readOwn
        ds 0x3B8D - $
        ret

        ds 0x4000 - $
