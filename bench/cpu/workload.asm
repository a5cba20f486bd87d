; A mixed Z80 workload for the processor benchmarks: pseudo-random fill,
; bitwise CRC-32, bubble sort, sieve of Eratosthenes with an indexed count,
; a block copy. Loaded and started at 0x4000; ends on HALT.

buffer:     equ 0x6000          ; 256 bytes, page aligned
copy:       equ 0x6100
sieveTab:   equ 0x7000          ; 2048 flags
sieveEnd:   equ 0x7800
passes:     equ 3

            org 0x4000
start:      ld sp, 0xF000
            ld a, passes
mainLoop:   push af
            call fill
            call crc32
            call sort
            call sieve
            call blockCopy
            pop af
            dec a
            jr nz, mainLoop
            halt

; buffer[i] = x, x = x * 5 + 17 (mod 256), mixed with a rotation
fill:       ld hl, buffer
            ld a, (seed)
fillLoop:   ld b, a
            add a, a
            add a, a
            add a, b
            add a, 17
            ld c, a
            rrca
            xor c
            ld (hl), a
            ld a, c
            inc l
            jr nz, fillLoop
            inc a
            ld (seed), a
            ret

; CRC-32 (reflected, polynomial 0xEDB88320) of the buffer in BCDE
crc32:      ld hl, buffer
            ld bc, 0xFFFF
            ld de, 0xFFFF
crcByte:    ld a, (hl)
            xor e
            ld e, a
            push hl
            ld h, 8
crcBit:     srl b
            rr c
            rr d
            rr e
            jr nc, crcNoXor
            ld a, b
            xor 0xED
            ld b, a
            ld a, c
            xor 0xB8
            ld c, a
            ld a, d
            xor 0x83
            ld d, a
            ld a, e
            xor 0x20
            ld e, a
crcNoXor:   dec h
            jr nz, crcBit
            pop hl
            inc l
            jr nz, crcByte
            ld (crc), de
            ld (crc + 2), bc
            ret

; bubble sort of the 256 buffer bytes, ascending, early exit when sorted
sort:       ld c, 255
sortPass:   ld hl, buffer
            ld b, c
            ld e, 0
sortInner:  ld a, (hl)
            inc hl
            cp (hl)
            jr c, sortKeep
            jr z, sortKeep
            ld d, (hl)
            ld (hl), a
            dec hl
            ld (hl), d
            inc hl
            ld e, 1
sortKeep:   djnz sortInner
            ld a, e
            or a
            ret z
            dec c
            jr nz, sortPass
            ret

; primes below 2048, counted through IX
sieve:      ld hl, sieveTab
            ld (hl), 1
            ld de, sieveTab + 1
            ld bc, 2047
            ldir
            ld bc, 2
sieveLoop:  ld hl, sieveTab
            add hl, bc
            ld a, (hl)
            or a
            jr z, sieveNext
            push bc
            ld d, b
            ld e, c
            add hl, de
sieveMark:  push hl
            ld bc, sieveEnd
            or a
            sbc hl, bc
            pop hl
            jr nc, sieveDone
            ld (hl), 0
            add hl, de
            jr sieveMark
sieveDone:  pop bc
sieveNext:  inc bc
            ld a, c
            cp 46
            jr c, sieveLoop
            ld ix, sieveTab + 2
            ld de, 0
            ld bc, 2046
countLoop:  ld a, (ix + 0)
            add a, e
            ld e, a
            jr nc, countNoCarry
            inc d
countNoCarry:
            bit 0, (ix + 1)
            jr z, countSkip
            rlc (ix + 1)
            rrc (ix + 1)
countSkip:  inc ix
            dec bc
            ld a, b
            or c
            jr nz, countLoop
            ld (primes), de
            ret

; the sorted buffer copied forward, then compared back with CPIR-free loop
blockCopy:  ld hl, buffer
            ld de, copy
            ld bc, 256
            ldir
            ex de, hl
            ld de, buffer
            ld b, 0
cmpLoop:    dec hl
            ld a, (de)
            ex de, hl
            exx
            ld hl, mismatch
            exx
            ex de, hl
            inc de
            djnz cmpLoop
            ret

seed:       defb 0x5A
crc:        defw 0, 0
primes:     defw 0
mismatch:   defb 0
