; Numbers as text: reading (program text, VAL, INPUT, READ) and writing
; (PRINT, STR$). Both use powers of ten exact up to 10^10, so whole numbers
; and the usual fractions come out as they were typed.

; Number text at DE -> FAC, DE after it: digits with an optional point,
; then an optional exponent (E, a sign, digits). Carry set when no digit
; comes (A = 0) or the number is beyond the largest (A = 1). Up to 9 digits
; count; further ones only give their place. Whole numbers to 32767 come
; as such, the quick way.
fin:    ld a,(de)
        sub '0'
        cp 10
        jr nc,finf0
        ld l,a
        ld h,0
        push de
fini1:  inc de
        ld a,(de)
        sub '0'
        cp 10
        jr nc,fini2
        ld c,a
        ld a,h                  ; below 3277: times 10 stays below 32768
        cp 0x0C
        jr c,fini1a
        jr nz,finf
        ld a,l
        cp 0xCD
        jr nc,finf
fini1a: ld a,c
        ld b,h
        ld c,l
        add hl,hl
        add hl,hl
        add hl,bc
        add hl,hl
        ld c,a
        ld b,0
        add hl,bc
        bit 7,h
        jr z,fini1
        jr finf
fini2:  ld a,(de)
        cp '.'
        jr z,finf
        and 0xDF
        cp 'E'
        jr z,finf
        pop af
        call fltint
        or a
        ret
finf:   pop de
finf0:  exx
        ld bc,0                 ; B' C' H' L': the digits as a whole number
        ld hl,0
        exx
        ld bc,0                 ; B: digits kept; C: bit 0 digit seen, bit 1 point seen
        xor a
        ld (FINEXP),a
fin1:   ld a,(de)
        cp '.'
        jr z,finpt
        sub '0'
        cp 10
        jr nc,fin4
        set 0,c
        inc de
        ld h,a
        or b
        jr z,fin3               ; a leading zero
        ld a,b
        cp 9
        jr nc,fin2
        inc b
        ld a,h
        call fmul10
        bit 1,c
        jr z,fin1
        call findec
        jr fin1
fin2:   bit 1,c                 ; a digit beyond the precision
        call z,fininc
        jr fin1
fin3:   bit 1,c
        call nz,findec
        jr fin1
finpt:  bit 1,c
        jr nz,fin4
        set 1,c
        inc de
        jr fin1
fin4:   ld a,b
        ld (FINDIG),a
        xor a
        bit 0,c
        scf
        ret z
        ld a,(FINEXP)           ; HL = the place exponent, then the written one
        ld l,a
        rla
        sbc a,a
        ld h,a
        ld a,(de)
        and 0xDF
        cp 'E'
        jr nz,fin7
        inc de
        ld a,(de)
        ld c,0
        cp '+'
        jr z,fin5
        cp T_ADD                ; (in the program's text, a token)
        jr z,fin5
        cp T_SUB
        jr z,fin5m
        cp '-'
        jr nz,fin5a
fin5m:  inc c
fin5:   inc de
fin5a:  ld b,0
fin6:   ld a,(de)
        sub '0'
        cp 10
        jr nc,fin6b
        inc de
        push af
        ld a,b
        cp 20
        jr nc,fin6a             ; far beyond the range anyway
        add a,a
        ld b,a
        add a,a
        add a,a
        add a,b
        ld b,a
        pop af
        add a,b
        ld b,a
        jr fin6
fin6a:  pop af
        jr fin6
fin6b:  push de
        ld e,b
        ld d,0
        bit 0,c
        jr z,fin6c
        or a
        sbc hl,de
        jr fin6d
fin6c:  add hl,de
fin6d:  pop de
fin7:   ld a,h                  ; kept within -128 .. 127
        xor l
        jp m,fin7a
        ld a,h
        inc a
        cp 2
        jr c,fin7c
fin7a:  ld l,127
        bit 7,h
        jr z,fin7c
        ld l,-128
fin7c:  ld a,l
        ld (FINEXP),a
        ld a,(FINDIG)           ; at least 10^39 with these digits?
        or a
        jr z,fin8
        ld b,a
        ld a,40
        sub b
        ld b,a
        ld a,l
        bit 7,a
        jr nz,fin8
        cp b
        jr c,fin8
        ld a,1
        scf
        ret
fin8:   push de
        exx
        push bc
        push hl
        exx
        pop hl
        pop bc
        ld e,h
        ld d,c
        ld c,b
        ld b,160
        xor a
        ld (FACSGN),a
        call fnorm
        pop de
        ld a,(FINEXP)
        call fpow10
        or a
        ret

fininc: ld hl,FINEXP
        ld a,(hl)
        cp 100
        ret z
        inc (hl)
        ret
findec: ld hl,FINEXP
        ld a,(hl)
        cp -100
        ret z
        dec (hl)
        ret

; B' C' H' L' = B' C' H' L' * 10 + A.
fmul10: exx
        push af
        add hl,hl
        rl c
        rl b
        push bc
        push hl
        add hl,hl
        rl c
        rl b
        add hl,hl
        rl c
        rl b
        pop de
        add hl,de
        pop de
        ld a,c
        adc a,e
        ld c,a
        ld a,b
        adc a,d
        ld b,a
        pop af
        add a,l
        ld l,a
        jr nc,fm10a
        inc h
        jr nz,fm10a
        inc bc
fm10a:  exx
        ret

; FAC = FAC * 10^A (A signed), by powers up to 10^10, which are exact.
; Preserves DE.
fpow10: or a
        ret z
        push de
        ld c,a
        bit 7,a
        jr z,fpw1
        neg
fpw1:   ld b,a                  ; |A|
fpw2:   ld a,b
        cp 11
        jr c,fpw3
        sub 10
        ld b,a
        push bc
        ld a,10
        call fpwx
        pop bc
        jr fpw2
fpw3:   or a
        call nz,fpwx
        pop de
        ret
; FAC = FAC * 10^A (C bit 7 clear) or FAC / 10^A, A from 1 to 10.
fpwx:   add a,a
        add a,a
        ld e,a
        ld d,0
        ld hl,fp10tab-4
        add hl,de
        bit 7,c
        jr nz,fpwx1
        call aload
        jp fmul
fpwx1:  push hl
        ld hl,ARG
        call fsave
        pop hl
        call fload
        jp fdiv

; FAC as text, the way PRINT and STR$ show it, at NUMBUF (zero-terminated);
; HL = NUMBUF. First the sign's place: a space or '-'. Whole numbers below 2^24 show every digit; others six
; significant digits without trailing zeros, and from 1E+06 up or below
; .01 with an exponent. FAC is lost. Preserves BC, DE.
fout:   push de
        push bc
        ld hl,NUMBUF
        ld (FOUTP),hl
        ld a,(FAC+3)            ; held as a whole number: its 16 bits
        or a
        jp z,foutw
        ld a,(FAC+2)
        or a
        ld a,' '
        jp p,fout1
        ld a,'-'
fout1:  call fput
        ld hl,FTMP
        call fsave
        call ftrunc
        jr c,fout3
        call fix24
        jr c,fout3
        ld hl,p10tab            ; a whole number: all of its digits
        ld a,8
        call fdec
        ld hl,FDIG
        ld b,7
fout2a: ld a,(hl)
        cp '0'
        jr nz,fout2b
        inc hl
        djnz fout2a
fout2b: inc b
        jp fout10
fout3:  ld hl,(FTMP)
        ld (FAC),hl
        ld hl,(FTMP+2)
        ld (FAC+2),hl
        call fabs
        ld a,(FAC+3)            ; decimal exponent, about binary one * 0.301
        sub 128                 ; (from above: one place too many costs less)
        ld l,a
        rla
        sbc a,a
        ld h,a
        ld b,h                  ; times 77 = 64 + 8 + 4 + 1
        ld c,l
        add hl,hl
        add hl,hl
        push hl
        add hl,hl
        push hl
        add hl,hl
        add hl,hl
        add hl,hl
        pop de
        add hl,de
        pop de
        add hl,de
        add hl,bc
        ld a,h
        ld (FOUTX),a
        neg
        add a,5
        call fpow10             ; into 100000 .. 999999
fout4:  ld hl,fc1e6
        call aload
        call fcmp
        dec a
        jr z,fout5
        ld a,-1
        ld hl,FOUTX
        inc (hl)
        call fpow10
        jr fout4
fout5:  ld hl,fc1e5
        call aload
        call fcmp
        dec a
        jr nz,fout6
        ld a,1
        ld hl,FOUTX
        dec (hl)
        call fpow10
        jr fout5
fout6:  ld hl,fchalf
        call aload
        call fadd
        call fix24
        ld a,c                  ; rounded up to 1000000: 100000, one place more
        cp 0x0F
        jr nz,fout6a
        ld a,d
        cp 0x42
        jr nz,fout6a
        ld a,e
        cp 0x40
        jr nz,fout6a
        ld c,0x01
        ld de,0x86A0
        ld hl,FOUTX
        inc (hl)
fout6a: ld hl,p10tab+6
        ld a,6
        call fdec
        ld hl,FDIG+5            ; B = digits without the trailing zeros
        ld b,6
fout7:  ld a,(hl)
        cp '0'
        jr nz,fout8
        dec hl
        djnz fout7
fout8:  ld hl,FDIG
        ld a,(FOUTX)
        ld c,a
        add a,2
        cp 8
        jr nc,foute             ; x outside -2 .. 5: with an exponent
        bit 7,c
        jr nz,foutf
        inc c                   ; x + 1 digits before the point
        ld a,b
        sub c
        push af
fout9:  ld a,(hl)
        call fput
        inc hl
        dec c
        jr nz,fout9
        pop af
        jr z,foutx
        jp m,foutx
        ld b,a
        ld a,'.'
        call fput
fout10: ld a,(hl)
        call fput
        inc hl
        djnz fout10
        jr foutx
foutf:  ld a,'.'                ; .0ddd or .ddd
        call fput
        inc c
        jr z,fout10
        ld a,'0'
        call fput
        jr fout10
foute:  ld a,(hl)               ; d.dddE+xx
        call fput
        inc hl
        dec b
        jr z,foute1
        ld a,'.'
        call fput
foute0: ld a,(hl)
        call fput
        inc hl
        djnz foute0
foute1: ld a,'E'
        call fput
        ld a,c
        ld b,'+'
        or a
        jp p,foute2
        neg
        ld b,'-'
foute2: ld c,a
        ld a,b
        call fput
        ld a,c
        ld b,'0'-1
foute3: inc b
        sub 10
        jr nc,foute3
        add a,'0'+10
        ld c,a
        ld a,b
        call fput
        ld a,c
        call fput
foutx:  xor a
        call fput
foutw2: pop bc
        pop de
        ld hl,NUMBUF
        ret
foutw:  ld hl,(FAC)
        ld de,NUMBUF
        bit 7,h
        ld a,' '
        jr z,foutw1
        call neghl
        ld a,'-'
foutw1: ld (de),a
        inc de
        call fmtat
        jr foutw2

fput:   push hl
        ld hl,(FOUTP)
        ld (hl),a
        inc hl
        ld (FOUTP),hl
        pop hl
        ret

; The decimal digits of C D E into FDIG: A digits (5 or more), from the
; power of ten at HL (an entry of p10tab) down to 1: 24 bits down to 10^4
; (the digit counts in A'), the rest in 16 bits.
fdec:   push hl
        ld hl,FDIG
        ld (FDP),hl
        pop hl
        sub 4
fdec1:  push af
        push hl
        ld a,(hl)               ; the power: H B L
        inc hl
        ld b,(hl)
        inc hl
        ld h,(hl)
        ld l,a
        ld a,'0'-1
        ex af,af'
fdec2:  ex af,af'
        inc a
        ex af,af'
        ld a,e
        sub l
        ld e,a
        ld a,d
        sbc a,b
        ld d,a
        ld a,c
        sbc a,h
        ld c,a
        jr nc,fdec2
        ld a,e                  ; one too many: back
        add a,l
        ld e,a
        ld a,d
        adc a,b
        ld d,a
        ld a,c
        adc a,h
        ld c,a
        ex af,af'
        ld hl,(FDP)
        ld (hl),a
        inc hl
        ld (FDP),hl
        pop hl
        inc hl
        inc hl
        inc hl
        pop af
        dec a
        jr nz,fdec1
        ld hl,(FDP)             ; below 10^4 now: D E
        ex de,hl
        ld bc,1000
        call fdec3
        ld bc,100
        call fdec3
        ld bc,10
        call fdec3
        ld a,l
        add a,'0'
        ld (de),a
        ret
fdec3:  ld a,'0'-1              ; a digit of HL by BC at DE
        or a
fdec4:  inc a
        sbc hl,bc
        jr nc,fdec4
        add hl,bc
        ld (de),a
        inc de
        ret

; 10^7 down to 10^0, 24 bits each, lowest byte first.
p10tab: db 0x80,0x96,0x98, 0x40,0x42,0x0F, 0xA0,0x86,0x01, 0x10,0x27,0x00
        db 0xE8,0x03,0x00, 0x64,0x00,0x00, 0x0A,0x00,0x00, 0x01,0x00,0x00
; 10^1 to 10^10.
fp10tab:
        db 0x00,0x00,0x20,0x84
        db 0x00,0x00,0x48,0x87
        db 0x00,0x00,0x7A,0x8A
        db 0x00,0x40,0x1C,0x8E
fc1e5:  db 0x00,0x50,0x43,0x91
fc1e6:  db 0x00,0x24,0x74,0x94
        db 0x80,0x96,0x18,0x98
        db 0x20,0xBC,0x3E,0x9B
        db 0x28,0x6B,0x6E,0x9E
        db 0xF9,0x02,0x15,0xA2
