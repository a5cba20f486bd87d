; Functions of numbers: SQR, SIN, COS, TAN, ATN, EXP, LOG and the power
; operator. The polynomials are minimax fits, good to about 1E-7.

; FAC onto the stack; the stack into ARG.
FPUSH:  macro
        ld hl,(FAC+2)
        push hl
        ld hl,(FAC)
        push hl
        endm
FPOPA:  macro
        pop hl
        ld (ARG),hl
        pop hl
        ld (ARG+2),hl
        endm

fnsqr:  call numarg
        call fsqr
        jp retnum
fnsin:  call numarg
        call fsin
        jp retnum
fncos:  call numarg
        call fcos
        jp retnum
fntan:  call numarg
        call ftan
        jp retnum
fnatn:  call numarg
        call fatn
        jp retnum
fnexp:  call numarg
        call fexpe
        jp retnum
fnlog:  call numarg
        call flog
        jp retnum

; FAC = P(FAC): the coefficients at HL, their number first, then from the
; highest power down. Preserves DE.
fpoly:  push de
        ld b,(hl)
        inc hl
        push bc
        push hl
        ld hl,PP
        call fsave
        pop hl
        call fload
        pop bc
fpoly1: dec b
        jr z,fpoly2
        push bc
        push hl
        ld hl,PP
        call aload
        call fmul
        pop hl
        call aload
        push hl
        call fadd
        pop hl
        pop bc
        jr fpoly1
fpoly2: pop de
        ret

; FAC = FAC * P(FAC^2), the coefficients of P at HL.
fpolyo: push hl
        call fsq
        pop hl
        call fpoly
        ld hl,PQ
        call aload
        jp fmul
; FAC = FAC^2, FAC kept in PQ.
fsq:    ld hl,PQ
        call fsave
        ld hl,PQ
        call aload
        jp fmul

; Square root by Newton's steps from half the exponent: five steps reach
; the last bit from the worst first guess, and give squares exactly.
fsqr:   call fnneg
        ret z
        push de
        ld hl,PX
        call fsave              ; x
        ld a,(FAC+3)
        sub 128
        sra a
        add a,128
        ld (FAC+3),a
        ld b,5
fsqr1:  push bc
        ld hl,FTMP              ; g = (g + x/g) / 2
        call fsave
        ld hl,PX
        call aload
        call fdiv
        ld hl,FTMP
        call aload
        call fadd
        ld hl,FAC+3
        dec (hl)
        pop bc
        djnz fsqr1
        pop de
        ret

; FAC = the whole number nearest FAC times the number at HL.
fmround:
        call aload
        call fmul
        ld hl,fchalf
        call aload
        call fadd
        jp fint
; FAC = PX - FAC * c, c given in two parts at HL, the second after the
; first, FAC a whole number (also in FTMP): each product is exact.
fred2:  call aload
        push hl                 ; (aload leaves HL after the first part)
        call fmsub1
        ld hl,PX
        call fsave
        ld hl,FTMP
        call fload
        pop hl                  ; then the second part
        call aload
fmsub1: call fmul
        ld hl,PX
        call aload
        jp fsub

; SIN and COS: x = n pi/2 + r with |r| <= pi/4 (pi/2 in two parts, so
; that the quarter turns come off exactly); then by n mod 4: sin r, cos r,
; -sin r or -cos r.
fcos:   push de
        ld c,1                  ; a quarter turn on
        jr ftrig
fsin:   push de
        ld c,0
ftrig:  push bc
        call facf
        ld hl,PX
        call fsave              ; x
        ld hl,fc2pi
        call fmround            ; n, the nearest whole quarter
        ld hl,FTMP
        call fsave
        call fix24              ; E: n mod 4 (when n is not too large)
        ld a,(FAC+2)
        or a
        ld a,e
        jp p,ftrig1
        neg
ftrig1: pop bc
        add a,c
        push af
        ld hl,fchpia
        call fred2              ; x - n * pi/2
        pop af
        push af
        ld hl,sintab
        rra
        jr nc,ftrig2
        call fsq                ; cos r
        ld hl,costab
        call fpoly
        jr ftrig3
ftrig2: call fpolyo             ; sin r
ftrig3: pop af
        and 2
        call nz,fneg
        pop de
        ret

ftan:   push de
        FPUSH                   ; x kept for COS
        call fsin
        pop hl
        pop de
        ld bc,(FAC+2)
        push bc
        ld bc,(FAC)
        push bc                 ; SIN kept
        ld (FAC),hl
        ld (FAC+2),de
        call fcos
        FPOPA
        pop de
        jp fdiv

; ATN: above 1 from 1/x (pi/2 less), the sign put back at the end.
fatn:   push de
        call facf
        ld a,(FAC+2)
        push af
        call fabs
        ld hl,fcone
        call aload
        call fcmp
        push af
        inc a
        call z,fdiv             ; beyond 1: 1/x
        ld hl,atntab
        call fpolyo
        pop af
        inc a
        jr nz,fatn1
        ld hl,fchpi
        call aload
        call fsub
fatn1:  pop af
        or a
        call m,fneg
        pop de
        ret

; EXP: x = n ln(2) + r with |r| <= ln(2)/2 (ln(2) in two parts so that
; n ln(2) is exact), then exp(r) times 2^n.
fexpe:  call facf
        ld a,(FAC+3)
        or a
        jr nz,fexe1
        ld hl,fcone
        jp fload
fexe1:  cp 136                  ; |x| >= 128: far beyond the range
        jr c,fexe2
        ld a,(FAC+2)
        or a
        jp p,e_overflow
        jp fzero
fexe2:  push de
        ld hl,PX
        call fsave              ; x
        ld hl,fcinvln2
        call fmround            ; n
        call toint
        push hl
        ld hl,FTMP
        call fsave
        ld hl,fcln2a
        call fred2              ; x - n * ln2
        ld hl,exptab
        call fpoly
        pop hl                  ; times 2^n
        ld a,(FAC+3)
        ld e,a
        ld d,0
        add hl,de
        pop de
        ld a,h
        or a
        jr nz,fexe3
        or l
        jp z,fzero
        ld (FAC+3),a
        ret
fexe3:  jp p,e_overflow
        jp fzero

; LOG: x = m 2^e with m from sqrt(1/2) to sqrt(2); ln(m) from
; s = (m-1)/(m+1), then + e ln(2).
flog:   call fposf
        push de
        sub 128
        ld e,a                  ; e
        ld a,128
        ld (FAC+3),a            ; m from 1/2 to 1
        push de
        ld hl,fcsqrh
        call aload
        call fcmp
        pop de
        dec a
        jr nz,flog1
        ld hl,FAC+3             ; below sqrt(1/2): twice m, e less one
        inc (hl)
        dec e
flog1:  push de
        ld hl,PX
        call fsave              ; m
        ld hl,fcone
        call aload
        call fsub
        call fneg               ; m - 1
        ld hl,FTMP
        call fsave
        ld hl,PX
        call fload
        ld hl,fcone
        call aload
        call fadd               ; m + 1
        ld hl,FTMP
        call aload
        call fdiv
        ld hl,logtab
        call fpolyo
        ld hl,PX
        call fsave
        pop de
        ld a,e
        ld l,a
        rla
        sbc a,a
        ld h,a
        call fltint
        ld hl,fcln2
        call aload
        call fmul
        ld hl,PX
        call aload
        call fadd
        pop de
        ret

; ARG ^ FAC. A whole power below 32768 by repeated squaring (exact for
; whole numbers); any other one as EXP(FAC * LOG(ARG)).
fpow:   push de
        call facf
        call argf
        ld hl,FTMP
        call fsave
        call ftrunc
        push af
        ld hl,FTMP
        call fload
        pop af
        jr c,fpowr
        call fixabs
        jr c,fpowr
        bit 7,h
        jr nz,fpowr
        push af                 ; the sign of the power
        push hl
        ld hl,ARG
        call fload
        ld hl,PX
        call fsave              ; the base
        ld hl,fcone
        call fload              ; the result
fpow1:  pop hl
        srl h
        rr l
        push hl
        jr nc,fpow2
        ld hl,PX
        call aload
        call fmul
fpow2:  pop hl
        ld a,h
        or l
        push hl
        jr z,fpow3
        ld hl,FTMP
        call fsave
        ld hl,PX
        call fload
        ld hl,PX
        call aload
        call fmul
        ld hl,PX
        call fsave
        ld hl,FTMP
        call fload
        jr fpow1
fpow3:  pop hl
        pop af
        pop de
        or a
        ret p
        ld hl,fcone
        call aload
        jp fdiv
fpowr:  ld a,(ARG+3)            ; 0 ^ y
        or a
        jr nz,fpowr1
        pop de
        ld a,(FAC+2)
        or a
        jp m,e_div0
        jp fzero
fpowr1: ld a,(ARG+2)
        or a
        jp m,e_illegal
        FPUSH
        ld hl,ARG
        call fload
        call flog
        FPOPA
        call fmul
        pop de
        jp fexpe

; sin(r) = r * P(r^2), |r| <= pi/4
sintab: db 4
        db 0xCE,0x7D,0xCC,0x74  ; -0.00019501822
        db 0x03,0x83,0x08,0x7A  ; 0.00833201645
        db 0xA0,0xAA,0xAA,0x7E  ; -0.166666502
        db 0x00,0x00,0x00,0x81  ; 0.999999997
; cos(r) = P(r^2), |r| <= pi/4
costab: db 5
        db 0xEE,0x73,0x4C,0x71  ; 2.43726792e-05
        db 0x76,0x03,0xB6,0x77  ; -0.00138865291
        db 0x9C,0xAA,0x2A,0x7C  ; 0.0416666132
        db 0x00,0x00,0x80,0x80  ; -0.499999996
        db 0x00,0x00,0x00,0x81  ; 1
; atan(x) = x * P(x^2), 0 <= x <= 1
atntab: db 9
        db 0x36,0xC5,0x3A,0x78  ; 0.00284988943
        db 0x5B,0xA2,0x83,0x7B  ; -0.0160686282
        db 0x4D,0xDD,0x2E,0x7C  ; 0.0426915181
        db 0x1E,0xB0,0x99,0x7D  ; -0.0750429445
        db 0x24,0xED,0x59,0x7D  ; 0.10640934
        db 0x00,0x72,0x91,0x7E  ; -0.142036445
        db 0x74,0xB9,0x4C,0x7E  ; 0.199926194
        db 0x53,0xAA,0xAA,0x7F  ; -0.333330733
        db 0x00,0x00,0x00,0x81  ; 0.999999985
; exp(r) = P(r), |r| <= ln(2)/2
exptab: db 7
        db 0xC0,0x5C,0x35,0x77  ; 0.00138368461
        db 0x86,0x36,0x09,0x7A  ; 0.0083748158
        db 0x4D,0xAC,0x2A,0x7C  ; 0.0416682256
        db 0x05,0xAA,0x2A,0x7E  ; 0.166664202
        db 0xFD,0xFF,0x7F,0x7F  ; 0.499999921
        db 0x00,0x00,0x00,0x81  ; 1.00000004
        db 0x00,0x00,0x00,0x81  ; 1
; ln((1+s)/(1-s)) = s * P(s^2), |s| <= 3 - 2 sqrt(2)
logtab: db 4
        db 0x26,0x38,0x19,0x7F  ; 0.299256507
        db 0xC3,0xAB,0x4C,0x7F  ; 0.399747949
        db 0xC4,0xAA,0x2A,0x80  ; 0.66666816
        db 0x00,0x00,0x00,0x82  ; 2
fcinvln2:
        db 0x3B,0xAA,0x38,0x81  ; 1/ln(2)
fcln2a: db 0x00,0x80,0x31,0x80  ; ln(2) in two parts: 355/512
fcln2b: db 0x83,0x80,0xDE,0x74  ; and the rest
fcln2:  db 0x18,0x72,0x31,0x80  ; ln(2)
fcsqrh: db 0xF3,0x04,0x35,0x80  ; sqrt(1/2)
fchpi:  db 0xDB,0x0F,0x49,0x81  ; pi/2
fc2pi:  db 0x83,0xF9,0x22,0x80  ; 2/pi
fchpia: db 0x00,0x00,0x49,0x81  ; pi/2 in two parts: 201/128
fchpib: db 0x22,0xAA,0x7D,0x75  ; and the rest
