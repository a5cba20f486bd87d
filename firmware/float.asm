; Floating point. A number is four bytes: a 24-bit mantissa, lowest byte
; first, then the exponent. The binary point is before the mantissa's top
; bit, which is always 1 and so holds the sign instead (1: negative); the
; exponent is the power of two plus 128, and an exponent of 0 is the number
; 0 (all four bytes 0). Value = 0.1mmm...m (binary) * 2^(exponent - 128):
; about 7 decimal digits, from 2.9E-39 to 1.7E+38.
;
; A whole number from -32768 to 32767 may also be held as such: exponent
; byte 0, the number in the first two bytes, the third byte its sign (0 or
; 0xFF). Zero is the same in both forms. Sums, differences and comparisons
; of whole numbers stay whole numbers, so that counting is fast; anything
; else turns them into floating point first (facf, argf).
;
; FAC holds the value being worked on, ARG the left operand of a two-operand
; operation (FAC = ARG op FAC). Every routine here keeps DE, the text
; pointer of the interpreter, unless it says otherwise.

; FAC = 0.
fzero:  push hl
        ld hl,0
        ld (FAC),hl
        ld (FAC+2),hl
        pop hl
        ret

; FAC = ARG.
fargfac:
        ld hl,(ARG)
        ld (FAC),hl
        ld hl,(ARG+2)
        ld (FAC+2),hl
        ret

; Exchange FAC and ARG. Preserves DE.
fswap:  ld hl,(FAC)
        ld bc,(ARG)
        ld (ARG),hl
        ld (FAC),bc
        ld hl,(FAC+2)
        ld bc,(ARG+2)
        ld (ARG+2),hl
        ld (FAC+2),bc
        ret

; FAC = the number at HL; ARG = the number at HL. HL is moved past it.
fload:  push de
        ld de,FAC
fload1: ldi
        ldi
        ldi
        ldi
        pop de
        ret
aload:  push de
        ld de,ARG
        jr fload1

; The number at HL = FAC. Preserves DE.
fstore: ld bc,(FAC)
        ld (hl),c
        inc hl
        ld (hl),b
        inc hl
        ld bc,(FAC+2)
        ld (hl),c
        inc hl
        ld (hl),b
        ret

; FAC as floating point and above 0, else Illegal quantity; A = its
; exponent byte.
fposf:  call fnneg
        jp z,e_illegal
        ret
; FAC as floating point and not below 0, else Illegal quantity; A = its
; exponent byte, Z for 0.
fnneg:  call facf
        ld a,(FAC+2)
        or a
        jp m,e_illegal
        ld a,(FAC+3)
        or a
        ret

; The number at HL = FAC, HL moved past it. Preserves DE.
fsave:  push de
        ex de,hl
        ld hl,FAC
        ldi
        ldi
        ldi
        ldi
        ex de,hl
        pop de
        ret

fneg:   ld a,(FAC+3)
        or a
        jr z,fnegi
        ld a,(FAC+2)
        xor 0x80
        ld (FAC+2),a
        ret
fnegi:  ld hl,(FAC)
        ld a,h
        xor 0x80
        or l
        jr nz,fnegi1
        call facf               ; -32768: 32768 is no longer whole
        jr fneg
fnegi1: call neghl
        jr fltint

fabs:   ld a,(FAC+2)
        or a
        ret p
        jr fneg

; FAC = HL as a whole number. Preserves BC, DE.
fltint: ld (FAC),hl
        ld a,h
        rla
        sbc a,a
        ld (FAC+2),a
        xor a
        ld (FAC+3),a
        ret

; Z when FAC is 0.
ftest:  ld a,(FAC+3)
        or a
        ret nz
        ld hl,(FAC)
        ld a,h
        or l
        ret

; FAC and ARG as floating point; FAC, ARG alone. Preserve DE.
fboth:  ld a,(FAC+3)
        or a
        call z,facf
argf:   ld a,(ARG+3)
        or a
        ret nz
        call fswap
        call facf
        jp fswap
facf:   ld a,(FAC+3)
        or a
        ret nz
        ld hl,(FAC)
        ld a,h
        or l
        ret z
        jp fltf

; Normalise, round and pack into FAC the mantissa C D E L (32 bits, C the
; highest) with exponent B and the sign in bit 7 of FACSGN. Below the
; smallest number the result is 0; above the largest, an overflow.
; Uses every register but HL.
fnorm:  ld a,c
        or d
        or e
        or l
        jp z,fzero
fnrm1:  ld a,c
        or a
        jr nz,fnrm2
        ld a,b                  ; a whole byte at a time
        sub 8
        jp c,fzero
        jp z,fzero
        ld b,a
        ld c,d
        ld d,e
        ld e,l
        ld l,0
        jr fnrm1
fnrm2:  jp m,fnrm4
fnrm3:  dec b
        jp z,fzero
        sla l
        rl e
        rl d
        rl c
        jp p,fnrm3
fnrm4:  ld a,l                  ; round on the bits below the mantissa
        add a,a
        jr nc,fpack
        inc e
        jr nz,fpack
        inc d
        jr nz,fpack
        inc c
        jr nz,fpack
        ld c,0x80
        inc b
        jp z,e_overflow
fpack:  ld a,(FACSGN)
        xor c
        and 0x80
        xor c                   ; the sign in place of the top bit
        ld c,a
        ld (FAC),de
        ld (FAC+2),bc
        ret

; FAC = ARG - FAC, FAC = ARG + FAC.
fsub:   call fneg
fadd:   ld a,(ARG+3)
        ld hl,FAC+3
        or (hl)
        jr nz,faddf
        ld hl,(ARG)             ; two whole numbers
        push de
        ld de,(FAC)
        adc hl,de               ; carry clear after the or
        pop de
        jp pe,faddf
fltw:   ld (FAC),hl             ; (fltint, the exponent byte already 0)
        ld a,h
        rla
        sbc a,a
        ld (FAC+2),a
        ret                     ; (the exponent byte stays 0)
faddf:
        ld a,(FAC+3)            ; (fboth, inline: the quick way matters here)
        or a
        call z,facf
        ld a,(ARG+3)
        or a
        call z,argf
        ld a,(ARG+3)
        or a
        ret z
        ld a,(FAC+3)
        or a
        jp z,fargfac
        push de
        ld hl,ARG+3
        sub (hl)
        jr nc,fadd1
        neg                     ; FAC gets the larger exponent
        push af
        call fswap
        pop af
fadd1:  cp 25
        jr nc,faddx             ; the smaller one does not reach the result
        ld de,(ARG)
        ld bc,(ARG+2)
        ld b,a                  ; how far to shift ARG right
        ld a,(FAC+2)
        ld (FACSGN),a
        xor c
        ld h,a                  ; bit 7: signs differ
        ld a,(FAC+2)
        or 0x80
        ld (FAC+2),a
        set 7,c
        ld l,0
        ld a,b
        or a
        jr z,fadd4
fadd2:  cp 8
        jr c,fadd3
        ld l,e
        ld e,d
        ld d,c
        ld c,0
        sub 8
        jr nz,fadd2
        jr fadd4
fadd3:  srl c
        rr d
        rr e
        rr l
        dec a
        jr nz,fadd3
fadd4:  ld a,(FAC+3)
        ld b,a
        bit 7,h
        jr nz,fadd6
        ld a,(FAC)
        add a,e
        ld e,a
        ld a,(FAC+1)
        adc a,d
        ld d,a
        ld a,(FAC+2)
        adc a,c
        ld c,a
        jr nc,fadd5
        rr c
        rr d
        rr e
        rr l
        inc b
        jp z,e_overflow
fadd5:  call fnorm
faddx:  pop de
        ret
fadd6:  xor a                   ; FAC - ARG
        sub l
        ld l,a
        ld a,(FAC)
        sbc a,e
        ld e,a
        ld a,(FAC+1)
        sbc a,d
        ld d,a
        ld a,(FAC+2)
        sbc a,c
        ld c,a
        jr nc,fadd5
        xor a                   ; ARG was the larger: the other sign
        sub l
        ld l,a
        ld a,0
        sbc a,e
        ld e,a
        ld a,0
        sbc a,d
        ld d,a
        ld a,0
        sbc a,c
        ld c,a
        ld a,(FACSGN)
        xor 0x80
        ld (FACSGN),a
        jr fadd5

; Sign of a product or quotient into FACSGN; FAC's top bit made explicit.
fsign:  ld a,(ARG+2)
        ld hl,FAC+2
        xor (hl)
        ld (FACSGN),a
        ld a,(hl)
        or 0x80
        ld (hl),a
        ret

; One bit of a multiplier byte (B, lowest first): A H L = (A H L + C D E)
; / 2 when it is set, A H L / 2 when not; FMBITE keeps the bit leaving L
; in E'. (Unrolled: the multiplication is most of SIN's time.)
FMBIT:  macro
        srl b
        jr nc,$+4
        add hl,de
        adc a,c
        rra
        rr h
        rr l
        endm
FMBITE: macro
        FMBIT
        exx
        rr e
        exx
        endm

; FAC = ARG * FAC. Two whole numbers, one of them below 256 in size, and
; a whole product: the quick way.
fmul:   ld a,(ARG+3)
        ld hl,FAC+3
        or (hl)
        jr nz,fmulf
        push de
        ld de,(ARG)
        ld hl,(FAC)
        ld a,d                  ; the sign of the product
        xor h
        push af
        bit 7,d
        jr z,fmuli1
        ex de,hl
        call neghl
        ex de,hl
fmuli1: bit 7,h
        call nz,neghl
        ld a,d                  ; A = the smaller one (below 256), DE the
        or a                    ; other
        jr nz,fmuli1a
        ld a,h
        or a
        jr nz,fmuli1b
        ld a,e
        cp l
        jr c,fmuli1b
fmuli1a:
        ld a,h
        or a
        jr nz,fmulio
        ld a,l
        jr fmuli2
fmuli1b:
        ld a,e
        ex de,hl
fmuli2: ld hl,0                 ; HL = DE * A, its lowest bits first, until
fmuli3: srl a                   ; no bit of A is left; beyond 16 bits: the
        jr nc,fmuli4            ; long way
        add hl,de
        jr c,fmulio
fmuli4: jr z,fmuli7             ; (add keeps the zero flag of the shift)
        ex de,hl
        add hl,hl
        ex de,hl
        jr nc,fmuli3
        jr fmulio
fmuli7: pop af
        jp m,fmuli5
        bit 7,h
        jr nz,fmulio1           ; 32768 and more
        pop de
        jp fltw
fmuli5: call neghl
        bit 7,h
        jr nz,fmuli6
        ld a,h                  ; -32768 and less
        or l
        jr nz,fmulio1
fmuli6: pop de
        jp fltw
fmulio: pop af
fmulio1:
        pop de
fmulf:
        ld a,(FAC+3)            ; (fboth, inline: the quick way matters here)
        or a
        call z,facf
        ld a,(ARG+3)
        or a
        call z,argf
        ld a,(FAC+3)
        or a
        ret z
        ld a,(ARG+3)
        or a
        jp z,fzero
        ld a,(FAC)              ; the multiplier the one with a zero low byte
        or a
        jr z,fmulf1
        ld a,(ARG)
        or a
        call z,fswap
fmulf1: push de
        ld a,(ARG+3)
        ld hl,FAC+3
        add a,(hl)
        ld l,a
        ld a,0
        adc a,a
        ld h,a
        ld bc,-128
        add hl,bc
        push hl                 ; exponent of the product
        call fsign
        ld de,(ARG)
        ld a,(ARG+2)
        or 0x80
        ld c,a                  ; multiplicand C D E
        xor a                   ; product's high bits A H L
        ld h,a
        ld l,a
        ld (FMHI),a
        exx
        ld e,a                  ; the bits shifted out below L, in E'
        exx
        ld a,(FAC)              ; multiplier bytes, lowest first
        call fmulb
        ld (FMHI),a
        ld a,(FAC+1)
        call fmulb
        ld (FMHI),a
        ld a,(FAC+2)            ; (its top bit set: never 0)
        ld b,a
        ld a,(FMHI)
        exx
        ld d,4
        exx
fmulf2: FMBITE                  ; the bits leaving L kept in E'
        FMBITE
        exx
        dec d
        exx
        jr nz,fmulf2
        ld c,a
        ld d,h
        ld e,l
        exx
        ld a,e
        exx
        pop hl
        call fexp
        pop de
        ret
; The product FMHI H L times the multiplier
; byte in A, a byte further down, into A H L; the bits leaving L do not
; matter yet.
fmulb:  or a
        jr z,fmulb3
        ld b,a
        ld a,(FMHI)
        exx
        ld d,4
        exx
fmulb1: FMBIT
        FMBIT
        exx
        dec d
        exx
        jr nz,fmulb1
        ret
fmulb3: ld a,(FMHI)             ; a zero byte: a byte down at once
        ld l,h
        ld h,a
        xor a
        ret

; Pack the mantissa C D E (rounding byte A) of a product or quotient, at
; most one bit short of normalised, with the exponent HL (signed).
fexp:   bit 7,h
        jp nz,fzero
        inc h
        dec h
        jr nz,fexp2
        inc l
        dec l
        jp z,fzero
        ld b,l
        ld l,a
        jp fnorm
fexp2:  dec h                   ; 256 fits only when a shift is still due
        jp nz,e_overflow
        inc l
        dec l
        jp nz,e_overflow
        bit 7,c
        jp nz,e_overflow
        ld l,a
        sla l
        rl e
        rl d
        rl c
        ld b,255
        jp fnorm

; FAC = ARG / FAC.
fdiv:
        ld a,(FAC+3)            ; (fboth, inline: the quick way matters here)
        or a
        call z,facf
        ld a,(ARG+3)
        or a
        call z,argf
        ld a,(FAC+3)
        or a
        jp z,e_div0
        ld a,(ARG+3)
        or a
        jp z,fzero
        push de
        ld hl,FAC+3
        sub (hl)
        ld l,a
        sbc a,a
        ld h,a
        ld bc,129
        add hl,bc
        push hl                 ; exponent of the quotient
        call fsign
        ld de,(FAC)             ; divisor C D E
        ld a,(FAC+2)
        ld c,a
        ld hl,(ARG)             ; remainder B H L, from the dividend
        ld a,(ARG+2)
        or 0x80
        ld b,a
        exx
        ld h,3                  ; quotient bytes, into B' C' D'; the bits of
        ld e,1                  ; each come into E' after a marker bit
        exx
        cp c
        jr nz,fdiv0
        push hl
        sbc hl,de               ; (carry clear: equal)
        pop hl
fdiv0:  jr nc,fdiv1
        ex (sp),hl              ; a quotient below 1: its first bit (0)
        dec hl                  ; left out, the exponent one less
        ex (sp),hl
        jr fdivd
fdiv1:  or a
        sbc hl,de
        ld a,b
        sbc a,c
        jr nc,fdiv2
        add hl,de               ; too far: the low part back (B kept)
        or a
        jr fdiv3
fdiv2:  ld b,a
        scf
fdiv3:  exx
        rl e
        jr c,fdivb              ; the marker out: a byte complete
fdiv5:  exx
fdivd:  add hl,hl               ; the remainder doubled
        rl b
        jr nc,fdiv1
        or a                    ; beyond 24 bits: above the divisor for sure
        sbc hl,de
        ld a,b
        sbc a,c
        ld b,a
        scf
        jr fdiv3
fdivb:  ld b,c
        ld c,d
        ld d,e
        ld e,1
        dec h
        jr nz,fdiv5
        exx
        add hl,hl               ; a 25th bit, to round on
        rl b
        jr c,fdiv6
        sbc hl,de               ; (carry clear)
        ld a,b
        sbc a,c
        ccf
fdiv6:  ld a,0
        rra
        exx
        push bc
        push de
        exx
        pop hl
        pop bc
        ld e,h
        ld d,c
        ld c,b
        pop hl
        call fexp
        pop de
        ret

; Compare ARG with FAC: A = 1 (ARG greater), 0 (equal), 0xFF (ARG less).
; Preserves DE.
fcmp:   ld a,(ARG+3)
        ld hl,FAC+3
        or (hl)
        jr nz,fcmpf
        ld hl,(ARG)             ; two whole numbers
        ld bc,(FAC)
        ld a,h
        xor b
        jp m,fcmpi              ; of different signs
        sbc hl,bc
        ld a,0
        ret z
        sbc a,a
        add a,a
        inc a
        ret
fcmpi:  ld a,h
        jr fcmps
fcmpf:  call fboth
        ld a,(ARG+3)
        or a
        jr z,fcmp0
        ld a,(FAC+3)
        or a
        jr z,fcmpa
        ld a,(ARG+2)
        ld hl,FAC+2
        xor (hl)
        jp m,fcmpa
        inc hl
        ld a,(ARG+3)
        cp (hl)
        jr nz,fcmp1
        dec hl
        ld a,(ARG+2)
        cp (hl)
        jr nz,fcmp1
        dec hl
        ld a,(ARG+1)
        cp (hl)
        jr nz,fcmp1
        dec hl
        ld a,(ARG)
        cp (hl)
        jr nz,fcmp1
        xor a
        ret
fcmp1:  sbc a,a                 ; magnitudes: -1 or 1, turned for negatives
        add a,a
        inc a
        ld hl,ARG+2
        bit 7,(hl)
        ret z
        neg
        ret
fcmp0:  ld a,(FAC+3)
        or a
        ret z
        ld a,(FAC+2)
        cpl
        jr fcmps
fcmpa:  ld a,(ARG+2)
fcmps:  rla
        sbc a,a
        add a,a
        inc a
        ret

; FAC = HL (signed) as floating point. Preserves DE.
fltf:   push de
        ld a,h
        ld (FACSGN),a
        bit 7,h
        call nz,neghl
        ld c,h
        ld d,l
        ld e,0
        ld l,e
        ld b,144
        call fnorm
        pop de
        ret

; FAC = A (0-255). Preserves DE.
fltbyte:
        ld l,a
        ld h,0
        jp fltint

; FAC = -1 (true) when NZ, 0 (false) when Z.
fbool:  jp z,fzero
        ld hl,-1
        jp fltint

; C D E = |FAC| without its fraction; carry set when it is 2^24 or more.
fix24:  ld a,(FAC+3)
        or a
        jr nz,fix24f
        ld hl,(FAC)
        bit 7,h
        call nz,neghl
        ld c,0
        ld d,h
        ld e,l
        or a
        ret
fix24f: sub 129
        jr c,fix24z
        cp 24
        ccf
        ret c
        ld de,(FAC)
        ld b,a
        ld a,(FAC+2)
        or 0x80
        ld c,a
        ld a,23
        sub b                   ; bits to drop
        jr z,fix24x
fix24a: cp 8
        jr c,fix24b
        ld e,d
        ld d,c
        ld c,0
        sub 8
        jr nz,fix24a
        jr fix24x
fix24b: srl c
        rr d
        rr e
        dec a
        jr nz,fix24b
fix24x: or a
        ret
fix24z: xor a
        ld c,a
        ld d,a
        ld e,a
        ret

; HL = |FAC| without its fraction, A bit 7 = its sign; carry set when it
; is 65536 or more. Preserves DE.
fixabs: push de
        call fix24
        jr c,fixab1
        ld a,c
        or a
        scf
        jr nz,fixab1
        ex de,hl
        ld a,(FAC+2)
        or a
fixab1: pop de
        ret

; HL = FAC without its fraction, -32768 to 32767 (else an overflow).
toint:  ld a,(FAC+3)
        or a
        jr nz,toint0
        ld hl,(FAC)
        ret
toint0: call fixabs
        jp c,e_overflow
        or a
        jp m,toint1
        bit 7,h
        ret z
        jp e_overflow
toint1: call neghl
        bit 7,h
        ret nz
        ld a,h
        or l
        ret z
        jp e_overflow

; HL = FAC without its fraction, -32768 to 65535 taken as 16 bits (the
; negative ones as 65536 less), so that addresses may be given either way.
toaddr: ld a,(FAC+3)
        or a
        jr nz,toadd0
        ld hl,(FAC)
        ret
toadd0: call fixabs
        jp c,e_overflow
        or a
        ret p
        jr toint1

; FAC without its fraction (towards 0); carry set when one was dropped.
ftrunc: ld a,(FAC+3)
        sub 129
        jr c,ftrz
        cp 23
        ret nc
        ld b,a
        ld a,23
        sub b
        ld b,a                  ; bits to clear, from the lowest
        ld hl,FAC
        ld c,0                  ; the bits cleared, ORed together
ftr1:   ld a,b
        cp 8
        jr c,ftr2
        ld a,(hl)
        or c
        ld c,a
        ld (hl),0
        inc hl
        ld a,b
        sub 8
        ld b,a
        jr ftr1
ftr2:   or a
        jr z,ftr4
        ld a,0xFF
ftr3:   add a,a
        djnz ftr3
        ld b,a
        cpl
        and (hl)
        or c
        ld c,a
        ld a,(hl)
        and b
        ld (hl),a
ftr4:   ld a,c
        add a,0xFF
        ret
ftrz:   ld a,(FAC+3)
        or a
        ret z
        call fzero
        scf
        ret

; INT: the largest whole number not above FAC.
fint:   ld a,(FAC+2)
        push af
        call ftrunc
        pop bc
        ret nc
        bit 7,b
        ret z
        ld hl,fcmone
        call aload
        jp fadd

fcone:  db 0x00,0x00,0x00,0x81  ; 1
fcione: db 0x01,0x00,0x00,0x00  ; 1 as a whole number
fchalf: db 0x00,0x00,0x00,0x80  ; 0.5
fcmone: db 0x00,0x00,0x80,0x81  ; -1
