; What the scheduler's step loop has to book exactly as single steps do:
; EI, DI and HALT with interrupts in modes 1 and 2, LD A,R, the block
; repeats, prefixed opcodes without HL and unimplemented ones, the sound line, the tape
; traps (also in the step of an EI) and the edges of the memory map. Runs
; forever. What it needs to go on is kept at 0x7C00-0x7FFF, which every
; configuration of the test has as RAM.
ticks:  equ 0x7E10
lastr:  equ 0x7E12
savesp: equ 0x7E14
loops:  equ 0x7E16

        org 0
        di
        ld sp, 0x7F00
        im 1
        jp start

        defs 0x38 - $
irq:    push af
        push hl
        ld hl, (ticks)
        inc hl
        ld (ticks), hl
        ld a, r
        ld (lastr), a
        in a, (0x80)
        pop hl
        pop af
        ei
        reti

        defs 0x66 - $
        retn

start:  ei
loop:
        ; the sound line, by OUT and by the block outputs
        ld a, 0x01
        out (0xAF), a
        nop
        xor a
        out (0xAF), a
        ld a, 0x08
        out (0xAF), a
        ld hl, tones
        ld bc, 0x08AF
        otir
        ld hl, tones + 7
        ld b, 8
        otdr
        ; block moves and searches, some across the edges of the map
        ld hl, 0
        ld de, 0x4100
        ld bc, 0x0180
        ldir
        ld hl, 0x7FF0
        ld de, 0x3FF8
        ld bc, 0x0020
        ldir
        ld hl, 0xE008
        ld de, 0xF004
        ld bc, 0x0010
        lddr
        ld hl, 0xFFF8
        ld de, 0x7FF8
        ld bc, 0x0010
        ldir
        ld hl, 0x4100
        ld bc, 0x0180
        ld a, 0xC9
        cpir
        ld hl, 0x427F
        ld bc, 0x0180
        ld a, 0xFB
        cpdr
        ld hl, 0x5000
        ld bc, 0x0880
        inir
        ld hl, 0x5010
        ld bc, 0x0487
        indr
        ; the refresh register
        ld a, r
        ld (0x5100), a
        ld a, 0x85
        ld r, a
        ld a, r
        ld a, r
        ld (0x5101), a
        ; prefixes before opcodes without HL, opcodes without an effect
        defb 0xDD, 0x00                 ; NOP
        defb 0xFD, 0x01, 0x34, 0x12     ; LD BC,0x1234
        defb 0xDD, 0xDD, 0x21, 0x78, 0x56 ; LD IX,0x5678
        defb 0xFD, 0xDD, 0xE5           ; PUSH IX
        defb 0xDD, 0xED, 0x00           ; both dropped, then a NOP
        defb 0xED, 0x00
        defb 0xED, 0x71
        defb 0xED, 0xED, 0x44           ; NEG
        defb 0xED, 0xFE, 0xED, 0xFE     ; traps at no patch point, one after the other
        ld iy, 0x5200
        defb 0xFD, 0xCB, 0x02, 0x00     ; not implemented
        defb 0xFD, 0xCB, 0x02, 0xC6     ; SET 0,(IY+2)
        defb 0xFD, 0xCB, 0x02, 0x46     ; BIT 0,(IY+2)
        defb 0xDD, 0xEB                 ; EX DE,HL
        pop ix
        ; EI and what runs in its step
        di
        ei
        defb 0xDD, 0x00
        defb 0xFD, 0x00
        nop
        di
        ei
        ld a, r
        ld (0x5102), a
        ei                              ; IFF1 set already: a NOP
        di
        ei
        di                              ; EI's budget comes back
        ld hl, 0x4100
        ld de, 0x4400
        ld bc, 0x0010
        ei
        ldir                            ; the block repeat after an EI
        ; halts, left at the next request with or without interrupts
        ei
        halt
        di
        halt
        di
        ei
        halt
        ; the tape traps
        call 0x3AF3                     ; sync
        call 0x3B48                     ; read a byte
        ld (0x5103), a
        ld a, 0x5A
        call 0x3AA9                     ; write a byte
        di
        call 0x3AF2                     ; EI, then the trap in the same step
        di
        call 0x3AA8
        ; a loop that stays on one address
        ld b, 40
self:   djnz self
        ; the edges of the map
        ld hl, 0xFFFF
        ld (hl), 0x77
        ld a, (hl)
        ld (0xE800), a
        ld a, (0xE800)
        ld (0x9000), a
        ld a, (0x9000)
        ld (0x3000), a                  ; ROM: kept only with the floor lowered
        ld a, (0x3000)
        ld (0x5104), a
        ld hl, (0x7FFF)
        ld (0xDFFF), hl
        ld (0xEFFF), hl
        ld hl, (0xFFFF)
        ld (0x5106), hl
        di
        ld (savesp), sp
        ld sp, 0x4001
        push hl
        pop de
        ld sp, (savesp)
        ei
        ; code run from RAM
        ld hl, ramcode
        ld de, 0x7C00
        ld bc, ramend - ramcode
        ldir
        call 0x7C00
        ; mode 2 for one request
        ld a, 0x7D
        ld i, a
        ld hl, irq
        ld (0x7DFF), hl
        im 2
        ei
        halt
        im 1
        ; the other register set
        exx
        ex af, af'
        ld a, (ticks)
        ld b, a
        exx
        ex af, af'
        ld hl, (loops)
        inc hl
        ld (loops), hl
        jp loop

ramcode:
        ld a, r
        ld b, a
        ld a, (ticks)
        add a, b
        ld (0x5105), a
        ret
ramend:

tones:  defb 0x01, 0x00, 0x08, 0x09, 0x00, 0x01, 0x02, 0x08

        ; the tape routines: ED FE written at 0x3AA9, 0x3AF3 and 0x3B48
        defs 0x3AA8 - $
        ei
        defs 0x3AAB - $
        ret                             ; no tape, or write protected
        defs 0x3ACF - $
        ret                             ; after a byte written
        defs 0x3AF2 - $
        ei
        defs 0x3AF5 - $
        ret
        defs 0x3B47 - $
        ret                             ; after the sync
        defs 0x3B4A - $
        ret                             ; no tape
        defs 0x3B8D - $
        ret                             ; after a byte read
        defs 0x4000 - $
