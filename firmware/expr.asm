; Integer expressions: 16-bit signed, result in HL, text pointer in DE.
; Precedence, lowest first: OR, AND, NOT, relations, + -, * / MOD, unary -.
; Relations give -1 (true) or 0 (false); they also compare strings.

expr:   call andexpr
expr1:
        SKIPSP
        cp T_OR
        ret nz
        inc de
        push hl
        call andexpr
        pop bc
        ld a,h
        or b
        ld h,a
        ld a,l
        or c
        ld l,a
        jr expr1

andexpr:
        call notexpr
andex1:
        SKIPSP
        cp T_AND
        ret nz
        inc de
        push hl
        call notexpr
        pop bc
        ld a,h
        and b
        ld h,a
        ld a,l
        and c
        ld l,a
        jr andex1

notexpr:
        SKIPSP
        cp T_NOT
        jr nz,relexpr
        inc de
        call notexpr
cplhl:  ld a,h
        cpl
        ld h,a
        ld a,l
        cpl
        ld l,a
        ret

; Relation code in A: bit 0 less, bit 1 equal, bit 2 greater; 0 if none.
getrel:
        SKIPSP
        ld c,0
getrel1:
        cp '<'
        jr nz,getrel2
        set 0,c
        jr getrel4
getrel2:
        cp '='
        jr nz,getrel3
        set 1,c
        jr getrel4
getrel3:
        cp '>'
        jr nz,getrel5
        set 2,c
getrel4:
        inc de
        ld a,(de)
        jr getrel1
getrel5:
        ld a,c
        or a
        ret

relexpr:
        call isstr
        jr c,relstr
        call addexpr
relex1: call getrel             ; relations chain from the left: (a<b)=c
        ret z
        push hl
        push af
        call addexpr
        pop af
        ld (RELOP),a
        pop bc                  ; left in BC, right in HL
        ld a,b                  ; signed compare: flip the sign bits
        xor 0x80
        ld b,a
        ld a,h
        xor 0x80
        ld h,a
        push hl
        ld h,b
        ld l,c
        pop bc
        or a
        sbc hl,bc               ; left - right
        ld a,2
        jr z,relres
        ld a,1
        jr c,relres
        ld a,4
relres: ld hl,RELOP
        and (hl)
        ld hl,0
        jr z,relex1
        dec hl
        jr relex1

relstr: call strexpr            ; left string at HL
        push hl
        call protect
        call getrel
        jp z,e_type
        ld (RELOP),a
        call strexpr            ; right string
        ex de,hl                ; DE = right, HL = text
        ex (sp),hl              ; HL = left, text saved
        ld (TSP),hl
        ld b,(hl)               ; left length
        ld a,(de)
        ld c,a                  ; right length
        inc hl
        inc de
strc1:  ld a,b
        or c
        ld a,2                  ; both ended: equal
        jr z,strc3
        ld a,b
        or a
        ld a,1                  ; left ended first: less
        jr z,strc3
        ld a,c
        or a
        ld a,4
        jr z,strc3
        ld a,(de)
        cp (hl)
        jr z,strc2
        ld a,1
        jr nc,strc3             ; right char greater: less
        ld a,4
        jr strc3
strc2:  inc hl
        inc de
        dec b
        dec c
        jr strc1
strc3:  pop de
        jr relres

addexpr:
        call mulexpr
addex1:
        SKIPSP
        cp '+'
        jr z,addex2
        cp '-'
        ret nz
        inc de
        push hl
        call mulexpr
        pop bc
        ld a,c                  ; HL = BC - HL
        sub l
        ld l,a
        ld a,b
        sbc a,h
        ld h,a
        jr addex1
addex2: inc de
        push hl
        call mulexpr
        pop bc
        add hl,bc
        jr addex1

mulexpr:
        call unary
mulex1:
        SKIPSP
        cp '*'
        jr z,mulex2
        cp '/'
        jr z,mulex3
        cp T_MOD
        ret nz
        inc de
        push hl
        call unary
        pop bc
        call sdiv
        ld h,b                  ; remainder
        ld l,c
        jr mulex1
mulex2: inc de
        push hl
        call unary
        pop bc
        call mul16
        jr mulex1
mulex3: inc de
        push hl
        call unary
        pop bc
        call sdiv
        jr mulex1

unary:
        SKIPSP
        cp '-'
        jr nz,unary1
        inc de
        call unary
neghl:  xor a
        sub l
        ld l,a
        sbc a,a
        sub h
        ld h,a
        ret
unary1: cp '+'
        jr nz,primary
        inc de
        jr unary

; HL = HL * BC (low 16 bits).
mul16:  push de
        ex de,hl
        ld hl,0
        ld a,16
mul1:   add hl,hl
        ex de,hl
        add hl,hl
        ex de,hl
        jr nc,mul2
        add hl,bc
mul2:   dec a
        jr nz,mul1
        pop de
        ret

; Signed BC / HL: HL = quotient, BC = remainder (sign of the dividend).
; Preserves DE.
sdiv:   ld a,h
        or l
        jp z,e_div0
        push de
        ld a,b
        xor h
        push af                 ; bit 7: sign of the quotient
        ld a,b
        push af                 ; bit 7: sign of the remainder
        bit 7,h
        call nz,neghl
        push hl
        ld h,b
        ld l,c
        bit 7,h
        call nz,neghl
        pop bc
        call udiv
        pop af
        ex de,hl
        bit 7,a
        call nz,neghl
        ex de,hl
        pop af
        bit 7,a
        call nz,neghl
        ld b,d
        ld c,e
        pop de
        ret

; Unsigned HL / BC: HL = quotient, DE = remainder.
udiv:   ld de,0
        ld a,16
udiv1:  add hl,hl
        ex de,hl
        adc hl,hl
        or a
        sbc hl,bc
        jr nc,udiv2
        add hl,bc
        jr udiv3
udiv2:  inc e
udiv3:  ex de,hl
        dec a
        jr nz,udiv1
        ret

; Primary values: numbers, variables, array elements, (expr), functions.
primary:
        SKIPSP
        cp '('
        jr nz,prim1
        inc de
        call expr
        call expect
        db ')'
        ret
prim1:  call isdigit
        jp c,getnum
        cp '&'
        jr z,gethex
        call isletter
        jr nc,prim2
        call varref
        or a
        jp nz,e_type
        ld a,(hl)
        inc hl
        ld h,(hl)
        ld l,a
        ret
prim2:  cp T_PEEK
        jr c,prim3
        cp T_TAB
        jp nc,e_syntax
        cp T_CHRS
        jp nc,e_type
        inc de
        sub T_PEEK
        add a,a
        ld l,a
        ld h,0
        ld bc,fntab
        add hl,bc
        ld a,(hl)
        inc hl
        ld h,(hl)
        ld l,a
        jp (hl)
prim3:  cp '"'
        jp z,e_type
        jp e_syntax

fntab:  dw fnpeek, fninp, fnrnd, fnabs, fnlen, fnasc, fnval, fnsgn, fnfre

; Decimal number at DE -> HL (0-65535).
getnum: ld hl,0
getn1:  ld a,(de)
        call isdigit
        ret nc
        push de
        ld d,h
        ld e,l
        add hl,hl
        jr c,getn2
        add hl,hl
        jr c,getn2
        add hl,de
        jr c,getn2
        add hl,hl
        jr c,getn2
        pop de
        sub '0'
        add a,l
        ld l,a
        jr nc,getn3
        inc h
        jp z,e_overflow
getn3:  inc de
        jr getn1
getn2:  jp e_overflow

; &H followed by hexadecimal digits.
gethex: inc de
        ld a,(de)
        call toupper
        cp 'H'
        jp nz,e_syntax
        inc de
        ld hl,0
        ld b,0
gethx1: ld a,(de)
        call toupper
        call isdigit
        jr c,gethx2
        cp 'A'
        jr c,gethx3
        cp 'F'+1
        jr nc,gethx3
        sub 7
gethx2: sub '0'
        add hl,hl
        add hl,hl
        add hl,hl
        add hl,hl
        or l
        ld l,a
        inc de
        inc b
        jr gethx1
gethx3: ld a,b
        or a
        jp z,e_syntax
        ret

; (expr) argument of a function.
parexpr:
        call expect
        db '('
        call expr
        call expect
        db ')'
        ret

fnpeek: call parexpr
        ld a,(hl)
        ld l,a
        ld h,0
        ret
fninp:  call parexpr
        ld b,h
        ld c,l
        in a,(c)
        ld l,a
        ld h,0
        ret
; RND(n): 0 .. n-1.
fnrnd:  call parexpr
        ld a,h
        bit 7,a
        jp nz,e_illegal
        or l
        jp z,e_illegal
        push hl
        ld hl,(SEED)
        ld b,h
        ld c,l
        add hl,hl
        add hl,hl
        add hl,bc               ; * 5
        add hl,hl
        add hl,hl
        add hl,hl
        add hl,hl
        add hl,hl
        add hl,hl
        add hl,hl
        add hl,hl
        add hl,bc               ; * 1281
        ld bc,13849
        add hl,bc
        ld (SEED),hl
        ld a,h                  ; the high bits are the better ones
        ld h,l
        ld l,a
        res 7,h
        pop bc
        push de
        call udiv
        ex de,hl
        pop de
        ret
fnabs:  call parexpr
        bit 7,h
        ret z
        jp neghl
fnsgn:  call parexpr
        bit 7,h
        jr nz,fnsgn1
        ld a,h
        or l
        ret z
        ld hl,1
        ret
fnsgn1: ld hl,-1
        ret
; FRE(x): bytes free for the program, arrays and strings, at most 32767.
fnfre:  call parexpr
        call freemem
        bit 7,h
        ret z
        ld hl,32767
        ret
fnlen:  call strarg
        ld l,(hl)
        ld h,0
        ret
fnasc:  call strarg
        ld a,(hl)
        or a
        jp z,e_illegal
        inc hl
        ld l,(hl)
        ld h,0
        ret
fnval:  call strarg
        ld c,(hl)               ; zero-terminate the copy in scratch space
        ld b,0
        inc hl
        push hl
        add hl,bc
        ld (hl),0
        pop hl
        call atoi
        ret nc
        ld hl,0
        ret

; (string expression) argument: HL = the string.
strarg: call expect
        db '('
        call strexpr
        call expect
        db ')'
        ret

; Signed decimal at HL (spaces first) -> HL, AEND after it; carry set when
; there is no digit or the number is above 65535 (typed answers must not
; stop the program). Preserves DE.
atoi:   push de
atoi1:  ld a,(hl)
        cp ' '
        jr nz,atoi2
        inc hl
        jr atoi1
atoi2:  ld b,0
        cp '-'
        jr nz,atoi3
        inc b
        inc hl
atoi3:  ld a,(hl)
        call isdigit
        jr nc,atoi5
        ld de,0
atoi4:  ld a,(hl)
        call isdigit
        jr nc,atoi6
        push hl
        ld h,d                  ; DE = DE * 10 + digit
        ld l,e
        add hl,hl
        jr c,atoi7
        add hl,hl
        jr c,atoi7
        add hl,de
        jr c,atoi7
        add hl,hl
        jr c,atoi7
        sub '0'
        ld e,a
        ld d,0
        add hl,de
        jr c,atoi7
        ex de,hl
        pop hl
        inc hl
        jr atoi4
atoi6:  ld (AEND),hl
        ex de,hl
        ld a,b
        or a
        call nz,neghl
        pop de
        or a
        ret
atoi7:  pop hl
atoi5:  pop de
        scf
        ret

; Variable names: a letter, then letters and digits; the first two
; characters name the variable (SCORE and SC are the same), a final $ makes
; it a string. Integers, strings and arrays are separate even with the same
; name. Each variable has an entry in VARTAB: two name bytes (first
; character, bit 7 for a string; second character or 0, bit 7 for an array)
; and its value (integer, string buffer or array block pointer).

; Name at DE -> B, C; A = 1 for a string ($ passed), 0 otherwise.
parsevar:
        call skipsp
        call isletter
        jp nc,e_syntax
        ld b,a
        ld c,0
parsev1:
        inc de
        ld a,(de)
        call isalnum
        jr nc,parsev2
        inc c                   ; keep the second character only
        dec c
        jr nz,parsev1
        ld c,a
        jr parsev1
parsev2:
        cp '$'
        ld a,0
        ret nz
        inc de
        inc a
        ret

; Carry set when A is a letter or a digit.
isalnum:
        call isletter
        ret c
        jp isdigit

; HL = the value of variable B, C (flags included), a new entry (0) if it has
; none yet. Preserves BC, DE.
findvar:
        ld hl,VARTAB
        ld a,(NVARS)
        or a
        jr z,findv3
findv1: push af
        ld a,(hl)
        cp b
        jr nz,findv2
        inc hl
        ld a,(hl)
        dec hl
        cp c
        jr nz,findv2
        pop af
        inc hl
        inc hl
        ret
findv2: inc hl
        inc hl
        inc hl
        inc hl
        pop af
        dec a
        jr nz,findv1
findv3: ld a,(NVARS)
        cp VARMAX
        jp nc,e_memory
        inc a
        ld (NVARS),a
        ld (hl),b
        inc hl
        ld (hl),c
        inc hl
        ld (hl),0
        inc hl
        ld (hl),0
        dec hl
        ret

; Variable at DE. Integer: A = 0, HL = address of the value. String:
; A = 1, HL = address of the buffer pointer (0 until first assigned).
; Array element (integers only): A = 0, HL = address of the element.
varref: call parsevar
        or a
        jr z,varref1
        set 7,b
varref1:
        ld a,(de)
        cp '('
        jr z,varref3
        call findvar
        bit 7,b
        ld a,0
        ret z
        inc a
        ret
varref3:
        bit 7,b
        jp nz,e_type
        set 7,c
        inc de                  ; array element
        push bc
        call expr
        call expect
        db ')'
        pop bc
        push hl                 ; subscript
        call findvar
        ld a,(hl)
        inc hl
        or (hl)
        jr nz,varref4
        push hl                 ; not dimensioned: subscripts 0..10
        ld hl,10
        call dimalloc
        ld b,h
        ld c,l
        pop hl
        ld (hl),b
        dec hl
        ld (hl),c
        ld h,b
        ld l,c
        jr varref5
varref4:
        ld a,(hl)
        dec hl
        ld l,(hl)
        ld h,a
varref5:
        pop bc                  ; subscript
        bit 7,b
        jp nz,e_subscr
        ld a,(hl)               ; highest subscript
        inc hl
        push hl
        ld h,(hl)
        ld l,a
        or a
        sbc hl,bc
        pop hl
        jp c,e_subscr
        inc hl
        add hl,bc
        add hl,bc
        xor a
        ret

; Array block for subscripts 0..HL: [HL][elements], zeroed. HL = block.
; Preserves DE.
dimalloc:
        bit 7,h
        jp nz,e_illegal
        push hl
        inc hl
        add hl,hl
        inc hl
        inc hl
        ld b,h
        ld c,l
        call alloc
        pop bc
        ld (hl),c
        inc hl
        ld (hl),b
        dec hl
        ret

; BC zeroed bytes from the heap: HL = block. Preserves DE.
alloc:  push de
        ld hl,(VARTOP)
        push hl
        add hl,bc
        jp c,e_memory
        ex de,hl                ; DE = new top
        ld hl,(STKTOP)
        push bc
        ld bc,0-STKRES
        add hl,bc
        pop bc
        or a
        sbc hl,de
        jp c,e_memory
        ld (VARTOP),de
        pop hl
        push hl
        ld a,b
        or c
        jr z,alloc1
        ld (hl),0
        dec bc
        ld a,b
        or c
        jr z,alloc1
        ld d,h
        ld e,l
        inc de
        ldir
alloc1: pop hl
        pop de
        ret

; Number text: HL signed -> NUMBUF, HL = NUMBUF. Preserves BC, DE.
fmtnum: push de
        push bc
        ld de,NUMBUF
        bit 7,h
        jr z,fmtn1
        ld a,'-'
        ld (de),a
        inc de
        call neghl
        jr fmtn1
; HL unsigned.
fmtuns: push de
        push bc
        ld de,NUMBUF
fmtn1:  xor a
        ld (TMP3),a
        ld bc,-10000
        call fmtdig
        ld bc,-1000
        call fmtdig
        ld bc,-100
        call fmtdig
        ld bc,-10
        call fmtdig
        ld a,l
        add a,'0'
        ld (de),a
        inc de
        xor a
        ld (de),a
        pop bc
        pop de
        ld hl,NUMBUF
        ret
fmtdig: ld a,'0'-1
fmtd1:  inc a
        add hl,bc
        jr c,fmtd1
        sbc hl,bc
        cp '0'
        jr nz,fmtd2
        push af
        ld a,(TMP3)
        or a
        jr nz,fmtd3
        pop af
        ret
fmtd3:  pop af
fmtd2:  ld (de),a
        inc de
        ld a,1
        ld (TMP3),a
        ret

prtnum: call fmtnum
        jp prtz
prtuns: call fmtuns
        jp prtz
