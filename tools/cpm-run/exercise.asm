; exercise.com: every documented group of Z80 instructions in long loops,
; for measuring a core as an instruction exerciser would load it. Each group
; runs its mix of instructions 64 times per pass, its registers carried from
; pass to pass so that operands and flags keep changing, and folds every
; register into a 16-bit digest after each 64; the digests are printed at
; the end. The number of passes is the decimal number of the command tail
; (cpm-run exercise.com 500), 10000 without one.
;
; It proves nothing about correctness (the conformance suite does that): two
; runs of the same core must only print the same digests.

bdos:       equ 0x0005
cmdTail:    equ 0x0080
data:       equ 0x8000          ; 256 bytes, page aligned
dataPage:   equ 0x80
source:     equ 0x8100          ; block transfers: 256 bytes each
target:     equ 0x8200
rstVector:  equ 0x0030

            org 0x0100
start:      ld sp, stackTop
            ld a, 0xC9          ; RST 30h returns at once
            ld (rstVector), a
            call readPasses
            ld hl, data         ; data and source: a pseudo-random fill
            ld b, 0
            ld a, 0x5A
fillData:   ld (hl), a
            inc h
            ld (hl), a
            dec h
            rlca
            xor l
            add a, 37
            inc l
            djnz fillData
            ld de, banner
            call print
            ld hl, groups
nextGroup:  ld e, (hl)          ; name, then routine; 0 ends the table
            inc hl
            ld d, (hl)
            inc hl
            ld a, d
            or e
            jp z, 0
            ld c, (hl)
            inc hl
            ld b, (hl)
            inc hl
            push hl
            ld (routine), bc
            call print
            call runGroup
            call printDigest
            pop hl
            jr nextGroup

; (passes) calls of (routine), 64 iterations each.
runGroup:   ld hl, 0
            ld (digest), hl
            ld hl, (passes)
            ld (count), hl
groupPass:  ld a, 64
            ld (loops), a
            call callRoutine
            ld hl, (count)
            dec hl
            ld (count), hl
            ld a, h
            or l
            jr nz, groupPass
            ret
callRoutine: ld hl, (routine)
            ld a, (carried)     ; what the last pass left in A
            jp (hl)

; Called at the end of a group's iteration, followed by a jump back to its
; top: returns for another iteration, or after the last one folds the
; registers into the digest and returns from the group.
next:       push af
            ld a, (loops)
            dec a
            ld (loops), a
            jr z, lastOne
            pop af
            ret
lastOne:    pop af
            ld (carried), a
            inc sp              ; drop the return to the jump back
            inc sp
            ; falls into fold

; digest = digest x 33 + byte, for the 12 bytes of AF BC DE HL IX IY.
fold:       push iy
            push ix
            push hl
            push de
            push bc
            push af
            ld hl, 0
            add hl, sp
            ld b, 12
foldByte:   ld a, (hl)
            push hl
            ld hl, (digest)
            ld d, h
            ld e, l
            add hl, hl
            add hl, hl
            add hl, hl
            add hl, hl
            add hl, hl
            add hl, de
            ld e, a
            ld d, 0
            add hl, de
            ld (digest), hl
            pop hl
            inc hl
            djnz foldByte
            pop af
            pop bc
            pop de
            pop hl
            pop ix
            pop iy
            ret

; --- The groups ---------------------------------------------------------------

ld8:        ld h, dataPage
            ld l, a
            ld ix, data + 128
            ld iy, data + 64
ld8Top:     ld b, a
            ld c, b
            ld d, c
            ld e, d
            ld a, e
            ld b, (hl)
            ld c, 0x3C
            ld d, (ix+5)
            ld e, (iy-7)
            ld (hl), e
            ld (ix+9), d
            ld (iy+3), 0xA5
            ld (hl), 0x66
            ld a, (de)          ; DE anywhere: reading is harmless
            ld bc, data + 17
            ld (bc), a
            ld a, (bc)
            ld de, data + 33
            ld (de), a
            ld a, (data + 99)
            xor c
            ld (data + 98), a
            ld i, a
            ld a, i
            ld h, dataPage
            ld l, b
            ld a, l
            ld b, h
            ld c, l
            ld a, (ix-12)
            add a, (iy+12)
            ld l, a
            call next
            jp ld8Top

ld16:       ld (savedSp), sp
ld16Top:    ld bc, 0x1234
            ld de, (data + 40)
            ld hl, (data + 50)
            add hl, de
            ld (data + 60), hl
            ld (data + 62), bc
            ld bc, (data + 61)
            ld (data + 42), de
            ld ix, (data + 44)
            ld iy, 0xBEEF
            ld (data + 46), iy
            ld (data + 48), ix
            push bc
            push de
            push hl
            push af
            push ix
            push iy
            pop hl
            pop de
            pop bc
            pop af
            pop iy
            pop ix
            ex de, hl
            exx
            ld hl, (data + 10)
            ld de, 0x0F0F
            ld bc, 0xF0F0
            exx
            ex af, af'
            ex (sp), hl
            ex (sp), hl
            ex (sp), ix
            ex (sp), ix
            ex (sp), iy
            ex (sp), iy
            ld hl, (savedSp)
            ld sp, hl
            ld sp, ix
            ld sp, iy
            ld sp, (savedSp)
            ld (data + 52), sp
            ld hl, data
            ld sp, (data + 52)
            call next
            jp ld16Top

alu8:       ld h, dataPage
            ld ix, data + 100
            ld iy, data + 200
alu8Top:    ld l, a
            add a, b
            adc a, c
            sub d
            sbc a, e
            and h
            xor l
            or b
            cp c
            add a, 0x11
            adc a, 0x22
            sub 0x33
            sbc a, 0x44
            and 0xF7
            xor 0x5A
            or 0x01
            cp 0x80
            add a, (hl)
            adc a, (hl)
            sub (hl)
            sbc a, (hl)
            and (hl)
            xor (hl)
            or (hl)
            cp (hl)
            add a, (ix+1)
            adc a, (iy-2)
            sub (ix+3)
            sbc a, (iy-4)
            and (ix+5)
            xor (iy-6)
            or (ix+7)
            cp (iy-8)
            inc b
            dec c
            inc d
            dec e
            inc (hl)
            dec (ix+9)
            inc (iy-9)
            ld c, a
            adc a, a
            sbc a, c
            ld b, a
            call next
            jp alu8Top

alu16:      ld hl, 0x1357
            ld ix, 0x2468
            ld iy, 0x9BDF
alu16Top:   ld c, a
            ld b, l
            ld de, 0x0F1E
            add hl, bc
            add hl, de
            add hl, hl
            adc hl, bc
            adc hl, de
            sbc hl, bc
            sbc hl, de
            adc hl, hl
            adc hl, sp
            sbc hl, sp
            add hl, sp
            add ix, bc
            add ix, de
            add ix, ix
            add ix, sp
            add iy, bc
            add iy, de
            add iy, iy
            add iy, sp
            inc bc
            dec de
            inc hl
            dec hl
            inc ix
            dec iy
            inc sp
            dec sp
            ld a, h
            xor l
            call next
            jp alu16Top

general:    ld b, a
generalTop: daa
            cpl
            add a, b
            daa
            neg
            ccf
            adc a, 0x19
            daa
            scf
            sbc a, b
            daa
            ccf
            cpl
            nop
            im 0
            im 1
            im 2
            di
            ld b, a
            call next
            jp generalTop

rotate:     ld h, dataPage
            ld ix, data + 16
            ld iy, data + 240
rotateTop:  ld l, a
            rlca
            rrca
            rla
            rra
            rlc b
            rrc c
            rl d
            rr e
            sla a
            sra b
            srl c
            rlc (hl)
            rrc (hl)
            rl (hl)
            rr (hl)
            sla (hl)
            sra (hl)
            srl (hl)
            rlc (ix+2)
            rr (iy-3)
            sla (ix+4)
            srl (iy-5)
            rld
            rrd
            rld
            add a, c
            call next
            jp rotateTop

bits:       ld h, dataPage
            ld ix, data + 32
            ld iy, data + 224
bitsTop:    ld l, a
            bit 0, a
            bit 7, b
            bit 3, (hl)
            bit 5, (ix+1)
            bit 6, (iy-1)
            set 1, c
            set 4, d
            set 7, (hl)
            set 2, (ix+2)
            set 0, (iy-2)
            res 3, e
            res 6, a
            res 7, (hl)
            res 5, (ix+3)
            res 1, (iy-3)
            push af
            pop bc
            ld a, c
            rlca
            xor b
            add a, d
            call next
            jp bitsTop

jumps:      ld b, 3
jumpsTop:   jp jumps1
jumps1:     jp nz, jumps2
jumps2:     jp z, jumps3
jumps3:     jp nc, jumps4
jumps4:     jp c, jumps5
jumps5:     jp po, jumps6
jumps6:     jp pe, jumps7
jumps7:     jp p, jumps8
jumps8:     jp m, jumps9
jumps9:     jr jumps10
jumps10:    jr nz, jumps11
jumps11:    jr z, jumps12
jumps12:    jr nc, jumps13
jumps13:    jr c, jumps14
jumps14:    djnz jumps14
            ld b, 2
            ld hl, jumps15
            jp (hl)
jumps15:    ld ix, jumps16
            jp (ix)
jumps16:    ld iy, jumps17
            jp (iy)
jumps17:    call subroutine
            call nz, subroutine
            call z, subroutine
            call nc, subroutine
            call c, subroutine
            call po, subroutine
            call pe, subroutine
            call p, subroutine
            call m, subroutine
            rst 0x30
            ld hl, jumps18
            push hl
            reti
jumps18:    ld hl, jumps19
            push hl
            retn
jumps19:    add a, 0x3B         ; other flags next time
            call next
            jp jumpsTop

subroutine: ret nz
            ret z
            ret

block:      ld b, a
blockTop:   ld hl, source
            ld de, target
            ld bc, 64
            ldir
            ld hl, source + 255
            ld de, target + 255
            ld bc, 48
            lddr
            ldi
            ldi
            ldd
            ldd
            ld hl, target
            ld bc, 256
            cpir
            ld hl, target + 255
            ld bc, 200
            cpdr
            cpi
            cpd
            ld hl, source
            ld a, (target + 7)
            add a, l
            inc a
            ld (source + 3), a
            call next
            jp blockTop

io:         ld h, dataPage
ioTop:      ld l, a
            in a, (0x12)
            out (0x34), a
            ld bc, 0x0456
            in d, (c)
            in e, (c)
            out (c), d
            out (c), e
            ini
            ind
            outi
            outd
            ld b, 4
            inir
            ld b, 4
            indr
            ld b, 4
            otir
            ld b, 4
            otdr
            ld a, l
            add a, d
            call next
            jp ioTop

; --- Input and output -----------------------------------------------------------

; (passes) from the command tail's decimal number, 10000 when there is none.
readPasses: ld hl, cmdTail
            ld b, (hl)
            inc hl
            ld de, 0
readDigit:  ld a, b
            or a
            jr z, readDone
            dec b
            ld a, (hl)
            inc hl
            sub '0'
            jr c, readDigit     ; spaces and the like
            cp 10
            jr nc, readDigit
            push hl
            ld h, d             ; de = de x 10 + digit
            ld l, e
            add hl, hl
            add hl, hl
            add hl, de
            add hl, hl
            ld e, a
            ld d, 0
            add hl, de
            ex de, hl
            pop hl
            jr readDigit
readDone:   ld a, d
            or e
            jr nz, readKeep
            ld de, 10000
readKeep:   ld (passes), de
            ret

print:      ld c, 9             ; the $-terminated string at DE
            jp bdos

printDigest: ld a, (digest + 1)
            call printHex
            ld a, (digest)
            call printHex
            ld de, newLine
            jr print

printHex:   push af
            rrca
            rrca
            rrca
            rrca
            call printNibble
            pop af
printNibble: and 0x0F
            add a, '0'
            cp '9' + 1
            jr c, printChar
            add a, 'A' - '9' - 1
printChar:  ld e, a
            ld c, 2
            jp bdos

banner:     defb "MORVIX Z80 exerciser: digests per group", 13, 10, "$"
newLine:    defb 13, 10, "$"

groups:     defw name1, ld8
            defw name2, ld16
            defw name3, alu8
            defw name4, alu16
            defw name5, general
            defw name6, rotate
            defw name7, bits
            defw name8, jumps
            defw name9, block
            defw name10, io
            defw 0

name1:      defb "8-bit loads                 $"
name2:      defb "16-bit loads and exchanges  $"
name3:      defb "8-bit arithmetic and logic  $"
name4:      defb "16-bit arithmetic           $"
name5:      defb "DAA, CPL, NEG, flags, modes $"
name6:      defb "rotates and shifts          $"
name7:      defb "bit test, set and reset     $"
name8:      defb "jumps, calls and returns    $"
name9:      defb "block transfers and search  $"
name10:     defb "input and output            $"

passes:     defw 0
count:      defw 0
loops:      defb 0
carried:    defb 0
routine:    defw 0
digest:     defw 0
savedSp:    defw 0
            defs 256
stackTop:
