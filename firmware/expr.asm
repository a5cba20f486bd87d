; Expressions. A value is a number (in FAC, VALTYP 0) or a string (HL =
; the string, in the scratch area at TSP, VALTYP 1). Operators, lowest
; precedence first: OR; AND; NOT; relations; + -; * / \ MOD; unary -; ^.
; Relations give -1 (true) or 0 (false); they also compare strings.

P_NOT:  equ 3
P_REL:  equ 4
P_NEG:  equ 7

; Operator codes: 1-7 relations (bit 0 less, bit 1 equal, bit 2 greater),
; then the others in the order of optab.
OP_OR:  equ 8
OP_AND: equ 9
OP_ADD: equ 10
OP_SUB: equ 11
OP_MUL: equ 12
OP_DIV: equ 13
OP_IDIV: equ 14
OP_MOD: equ 15
OP_POW: equ 16

; Whole-number expression: HL, -32768 to 65535 as 16 bits (see toaddr).
expr:   call numexpr
        jp toaddr

; Number expression in FAC.
numexpr:
        xor a
        call evalq
        ld a,(VALTYP)
        or a
        ret z
        jp e_type

; String expression: HL = the string.
strexpr:
        call eval
        ret nz
        jp e_type

; Any expression: Z for a number (FAC), NZ for a string (HL).
eval:   xor a
; Operators binding tighter than precedence A, with their operands.
evalp:  call evalq
        ld a,(VALTYP)
        or a
        ret

; The same, leaving in B the precedence and in C the code of the operator
; it stopped at, not passed (B = 0: none), so that the caller goes on with
; it without reading it again.
evalq:  push af
        call operand
evqc:   SKIPSP
; The operator at A (not passed): on at evq2 with B = its precedence and C
; its code (0 for a relation, whose signs getrel reads), or at evq9 with
; B = 0 when there is none.
getop:  cp T_ADD                ; the operators are tokens, but for \\
        jr c,gopbs
        ld bc,0x050A            ; the commonest first
        jr z,evq2
        inc c
        cp T_SUB
        jr z,evq2
        ld bc,0x060C
        cp T_MUL
        jr z,evq2
        inc c
        cp T_DIV
        jr z,evq2
        ld bc,0x0810
        cp T_POW
        jr z,evq2
        ld bc,0x0209
        cp T_AND
        jr z,evq2
        dec b
        dec c
        cp T_OR
        jr z,evq2
        cp T_LT+1
        jr c,goprel
        ld bc,0x060F
        cp T_MOD
        jr z,evq2
gopno:  ld b,0
        pop af
        ret
gopbs:  ld bc,0x060E
        cp '\\'
        jr z,evq2
        jr gopno
goprel: ld bc,0x0400
        jr evq2
; evalq with the first operand already read.
evqcont:
        push af
        jr evqc
evqrel: call getrel
        ld c,a
        jr evq4
evq2:   pop af
        push af
        cp b
        jr nc,evq9              ; for the caller, which binds tighter
        ld a,c
        or a
        jr z,evqrel
        inc de
evq4:   ld a,(VALTYP)
        or a
        jp nz,evqs
        ld hl,(FAC)             ; left operand kept on the stack
        push hl
        ld hl,(FAC+2)
        push hl
        push bc                 ; the right operand, and what binds tighter
        call operand
        SKIPSP
        cp T_ADD                ; no operator after it: quickly
        jr nc,evqr7
        cp '\\'
        jr nz,evqr9
evqr7:  pop bc
        push bc
        ld a,b
        call evqcont
        jr evqr8
evqr9:  ld b,0
evqr8:  ld a,(VALTYP)
        or a
        jp nz,e_type
        pop hl                  ; this operator
        ld a,l
        pop hl                  ; the left operand's exponent and sign bytes
        cp OP_ADD               ; + and - of two whole numbers: here
        jr nz,evqsub
        ld a,(FAC+3)
        or h
        jr nz,evq6a
        pop hl
        push de
        ld de,(FAC)
        adc hl,de               ; (carry clear after the or)
        jp pe,evqav             ; beyond 16 bits: the long way
evqw1:  pop de
evqw:   ld (FAC),hl             ; (fltint; the exponent byte stays 0)
        ld a,h
        rla
        sbc a,a
        ld (FAC+2),a
        jr evq5
evq6s:  ld a,OP_SUB
        jr evq6
evq6a:  ld a,OP_ADD
evq6:   ld (ARG+2),hl
        pop hl
        ld (ARG),hl
evq6b:  push bc                 ; the next one
        ld c,a
        call numop
        pop bc
evq5:   ld a,b
        or a
        jr nz,evq2
evq9:   pop af
        ret
evqsub: cp OP_SUB
        jr nz,evq6
        ld a,(FAC+3)
        or h
        jr nz,evq6s
        pop hl
        push de
        ld de,(FAC)
        sbc hl,de               ; (carry clear after the or)
        jp po,evqw1
        add hl,de
        ld a,OP_SUB
        jr evqv
evqav:  or a
        sbc hl,de
        ld a,OP_ADD
evqv:   pop de                  ; ARG = the left one, whole
        ld (ARG),hl
        push af
        ld a,h
        rla
        sbc a,a
        ld l,a
        ld h,0
        ld (ARG+2),hl
        pop af
        jr evq6b
evqs:   call protect            ; string operand: + or a relation
        push hl
        push bc
        ld a,b
        call evalq
        ld a,(VALTYP)
        or a
        jp z,e_type
        ld (NXTOP),bc
        pop bc
        ld a,c
        cp OP_ADD
        jr z,evqcat
        cp 8
        jp nc,e_type
        ex de,hl                ; DE = right, text on the stack
        ex (sp),hl              ; HL = left
        call strcmp
        pop de
        and c
        call fbool
        xor a
        ld (VALTYP),a
        jr evqn
evqcat: pop hl                  ; left; the right string follows it
        call concat
evqn:   ld bc,(NXTOP)
        jr evq5

; Relation signs at DE, passed: A = code (bit 0 less, 1 equal, 2 greater).
getrel: ld c,0
getrel1:
        ld a,(de)
        cp T_LT
        jr nz,getrel2
        set 0,c
        jr getrel4
getrel2:
        cp T_EQ
        jr nz,getrel3
        set 1,c
        jr getrel4
getrel3:
        cp T_GT
        jr nz,getrel5
        set 2,c
getrel4:
        inc de
        call skipsp
        jr getrel1
getrel5:
        ld a,c
        ret

; FAC = ARG op FAC for operator code C.
numop:  ld a,c
        cp OP_MUL               ; (the commonest first)
        jp z,fmul
        cp OP_ADD
        jp z,fadd
        cp 8
        jr c,numrel
        sub 8
        ld hl,optab
jptab:  add a,a                 ; jump to entry A of the table at HL
        add a,l
        ld l,a
        jr nc,jptab1
        inc h
jptab1: ld a,(hl)
        inc hl
        ld h,(hl)
        ld l,a
        jp (hl)

optab:  dw fnor, fnand, fadd, fsub, fmul, fdiv, fidiv, fmod, fpow

numrel: push bc
        call fcmp               ; -1, 0, 1 -> 1, 2, 4
        inc a
        ld b,a
        ld a,1
        jr z,numrel1
numrel0:
        add a,a
        djnz numrel0
numrel1:
        pop bc
        and c
        jp fbool

; Compare the string at HL with the one at DE: A = 1 (less), 2 (equal)
; or 4 (greater); TSP = HL. Preserves BC.
strcmp: ld (TSP),hl
        push bc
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
        jr nc,strc3             ; right character greater: less
        ld a,4
        jr strc3
strc2:  inc hl
        inc de
        dec b
        dec c
        jr strc1
strc3:  pop bc
        ret

; Join the string that follows the string at HL to it: HL = the result
; (String too long beyond 255 characters), TSP = HL.
concat: ld (TSP),hl
        push de
        ld c,(hl)               ; left length
        ld b,0
        push hl
        add hl,bc
        inc hl                  ; the right string's length byte
        ld a,c
        add a,(hl)
        jp c,e_strlong
        sub c
        ld c,a                  ; characters taken from the right string
        ld d,h
        ld e,l
        inc hl
        push bc
        ld a,c
        or a
        jr z,concat2
        ldir                    ; over the right string's length byte
concat2:
        pop bc
        pop hl
        ld a,(hl)
        add a,c
        ld (hl),a
        pop de
        ret

; An operand: a primary value, or one with -, + or NOT before it.
operand:
        SKIPSP
        cp 'A'                  ; (jp: quicker than a jr taken)
        jr c,opnl
        cp 'Z'+1
        jr c,opvar
        cp T_SGN
        jp nc,opfn
        cp T_SUB
        jr z,opneg
        cp T_NOT
        jr z,opnot
        cp T_ADD
        jr z,oppos
        cp T_FN
        jp z,opfnu
        jp e_syntax
opnl:   cp '0'
        jr c,opnl1
        cp '9'+1
        jr c,opnum
        jp e_syntax
opnl1:  cp '('
        jr z,opparen
        cp '"'
        jp z,strlit
        cp '.'
        jr z,opnum
        cp '&'
        jp z,gethex
        jp e_syntax
opneg:  inc de
        ld a,P_NEG
        call evalp
        jp nz,e_type
        jp fneg
oppos:  inc de
        jr operand
opnot:  inc de
        ld a,P_NOT
        call evalp
        jp nz,e_type
        call toaddr
        call cplhl
        jp fltint
opparen:
        inc de
        call eval
        jp expcls
; A variable's value: its place found in VCACHE, else by varref.
opvar:  call vfind
        jr nz,opvar1
        rra
        jr nc,opvar2
        dec l
        jp strvar
opvar1: call varref
        or a
        jp nz,strvar
opvar2: ld c,(hl)               ; FAC = the variable or array element
        inc hl
        ld b,(hl)
        inc hl
        ld (FAC),bc
        ld c,(hl)
        inc hl
        ld b,(hl)
        ld (FAC+2),bc
        xor a
        ld (VALTYP),a
        ret
; A number written in the text (A = its first character). One digit alone
; is its value at once; VCACHE remembers the others by their place in the
; text, with the length of their text and their value, so that a loop reads
; each of its numbers once.
opnum:  sub '0'
        jr c,opnumk             ; (.5)
        ld l,a
        inc de
        ld a,(de)
        cp '.'
        jr z,opnumd
        cp '0'
        jr c,opnum9
        cp '9'+1
        jr c,opnumd
        and 0xDF
        cp 'E'
        jr z,opnumd
opnum9: ld h,0                  ; FAC = the digit, a whole number
        ld (FAC),hl
        ld l,h
        ld (FAC+2),hl
        xor a
        ld (VALTYP),a
        ret
opnumd: dec de
opnumk: call cfind              ; read at this place before: its value
        jr nz,opnum1
        ld c,(hl)
        inc l
        ld b,(hl)
        inc l
        ld (FAC),bc
        ld c,(hl)
        inc l
        ld b,(hl)
        ld (FAC+2),bc
        jr retnum
opnum1: push de
        call fin
        pop bc                  ; where its text starts
        jr c,finerr
        call cstore             ; remembered with the place and the length
        call fsave
        jr retnum
finerr: or a
        jp z,e_syntax
        jp e_overflow
retnum: xor a
        ld (VALTYP),a
        ret
; A function (A its token): the string ones give a string value.
opfn:   inc de
        cp T_MIDS+1
        jr nc,opfnx
        cp T_CHRS
        jr nc,opfn1
        cp T_STRS
        jr nz,opfn2
opfn1:  ld hl,retstr
        push hl
opfn2:  sub T_SGN
        ld hl,fntab
        jp jptab
opfnx:  cp T_INP
        jp z,fninp
        cp T_INKEYS
        jp nz,e_syntax
        ld hl,retstr
        push hl
        jp fninkey

fntab:  dw fnsgn, fnint, fnabs, fnusr, fnfre, fnlpos, fnpos, fnsqr
        dw fnrnd, fnlog, fnexp, fncos, fnsin, fntan, fnatn, fnpeek
        dw fnlen, fnstr, fnval, fnasc, fnstickx, fnsticky, fnaction, fnkey
        dw fnlpen, fnchr, fnleft, fnright, fnmid

; FNname(x): the function's expression, its argument taking the value x for
; that time.
opfnu:  inc de
        call fnname
        push bc
        call numarg             ; the value given
        pop bc
        push bc
        call findvar
        ld c,(hl)
        inc hl
        ld b,(hl)
        inc hl
        ld a,b
        or c
        jp z,e_nofn
        push bc                 ; the expression's place
        ld c,(hl)
        inc hl
        ld h,(hl)
        ld l,c                  ; the argument
        ld c,(hl)
        inc hl
        ld b,(hl)
        inc hl
        push bc
        ld c,(hl)
        inc hl
        ld b,(hl)
        push bc                 ; its value, kept
        dec hl
        dec hl
        dec hl
        push hl
        call fstore
        ld hl,6
        add hl,sp
        ld c,(hl)
        inc hl
        ld b,(hl)
        push de
        ld d,b
        ld e,c
        call eval
        pop de
        ld (FNT),hl             ; (a string value)
        pop hl                  ; the argument's value back
        pop bc
        inc hl
        inc hl
        ld (hl),c
        inc hl
        ld (hl),b
        dec hl
        dec hl
        dec hl
        pop bc
        ld (hl),c
        inc hl
        ld (hl),b
        pop bc
        pop bc                  ; the name's type against the value's
        ld a,b
        rlca
        and 1
        ld hl,VALTYP
        cp (hl)
        jp nz,e_type
        ld hl,(FNT)
        ret

; &H followed by hexadecimal digits, or &"digits": 0 to 65535.
gethex: inc de
        ld a,(de)
        call toupper
        cp '"'
        jr z,gethx0
        cp 'H'
        jp nz,e_syntax
gethx0: ld c,a
        inc de
        ld hl,0
        ld b,0
gethx1: ld a,(de)
        call hexdig
        jr c,gethx3
        add hl,hl
        jp c,e_overflow
        add hl,hl
        jp c,e_overflow
        add hl,hl
        jp c,e_overflow
        add hl,hl
        jp c,e_overflow
        or l
        ld l,a
        inc de
        inc b
        jr gethx1
gethx3: ld a,b
        or a
        jp z,e_syntax
        ld a,c
        cp '"'
        jr nz,fltuns
        call expect
        db '"'
; FAC = HL (0-65535).
fltuns: bit 7,h
        jr z,fltun1
        res 7,h
        call fltint
        ld hl,fc32768
        call aload
        call fadd
        jp retnum
fltun1: call fltint
        jp retnum

fc32768: db 0x00,0x00,0x00,0x90

; A line number at DE: LNUM and its value, or an expression -> HL.
getlnum:
        call skipsp
        cp LNUM
        jp nz,expr
        inc de
        ex de,hl
        ld e,(hl)
        inc hl
        ld d,(hl)
        inc hl
        ex de,hl
        ret

; Decimal line number at DE -> HL (0-65535).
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

; (number) argument of a function: FAC; as a whole number: HL.
numarg: call expect
        db '('
        call numexpr
        jp expcls
parexpr:
        call numarg
        jp toaddr

fnpeek: call parexpr
        ld a,(hl)
        jr fnbyte
fninp:  call parexpr
        ld b,h
        ld c,l
        in a,(c)
fnbyte: call fltbyte
        jp retnum

; RND(1), and RND(n) for n from 0 to 1: a fraction from 0 to just below 1;
; RND(n), n above 1: a whole number from 0 to n-1 (the fraction times n,
; without its fraction); RND(0): the last fraction again; RND(n), n below
; 0: the generator started afresh from n, the first fraction from there.
; The first RND after power-on mixes the tick counter into the seed.
fnrnd:  call numarg
        call facf
        ld a,(RNDMIX)
        or a
        call z,rndtick
        call ftest
        jr z,fnrnd0
        ld a,(FAC+2)
        or a
        jp m,fnrndn
        ld hl,ARG               ; n into ARG
        call fsave
        call rndnext
        ld a,(ARG+3)            ; below 1
        cp 0x81
        jp c,retnum
        ld hl,fcone
        push de
        ld de,ARG
        call fcmpm
        pop de
        jp z,retnum             ; RND(1)
        call fmul
        call ftrunc
        call fcmp               ; n itself only by rounding: n-1
        or a
        jp nz,retnum
        ld hl,fcmone
        call aload
        call fadd
        jp retnum

fnrnd0: call rndlast
        jp retnum
fnrndn: ld hl,(FAC)             ; the seed: n's bytes, never 0 (n's sign bit
        ld bc,0x79B9            ; stays set)
        ld a,l
        xor c
        ld l,a
        ld a,h
        xor b
        ld h,a
        ld (SEED),hl
        ld hl,(FAC+2)
        ld bc,0x9E37
        ld a,l
        xor c
        ld l,a
        ld a,h
        xor b
        ld h,a
        ld (SEED+2),hl
        ld b,4                  ; a few steps: near seeds far apart
fnrndm: push bc
        call rndnext
        pop bc
        djnz fnrndm
        jp retnum
; The tick counter of the running machine into the seed, once.
rndtick:
        ld a,1
        ld (RNDMIX),a
        ld hl,(TICKS)
        ld a,(SEED)
        xor l
        ld (SEED),a
        ld a,(SEED+1)
        xor h
        ld (SEED+1),a
        ret

; Compare the four bytes at HL and DE: Z when equal.
fcmpm:  ld b,4
fcmpm1: ld a,(de)
        cp (hl)
        ret nz
        inc hl
        inc de
        djnz fcmpm1
        ret

; Next number of the generator (32-bit xorshift) -> FAC, 0 <= FAC < 1.
; Preserves DE.
rndnext:
        push de
        call rndld              ; x ^= x << 13
        ld d,e
        ld e,h
        ld h,l
        ld l,0
        ld b,5
        call rndshl
        ld hl,(SEED+2)          ; x ^= x >> 17
        ld de,0
        srl h
        rr l
        call rndx
        call rndld              ; x ^= x << 5
        ld b,5
        call rndshl
        jr rndfr1
; The generator's last number again -> FAC. Preserves DE.
rndlast:
        push de
        call rndld
rndfr1: ld c,d                  ; the top 24 bits as the fraction
        ld d,e
        ld e,h
        ld l,0
        ld b,128
        xor a
        ld (FACSGN),a
        call fnorm
        pop de
        ret
rndld:  ld hl,(SEED)
        ld de,(SEED+2)
        ret
; SEED ^= D E H L << B.
rndshl: add hl,hl
        rl e
        rl d
        djnz rndshl
; SEED ^= D E H L; D E H L = SEED.
rndx:   ld a,(SEED)
        xor l
        ld l,a
        ld a,(SEED+1)
        xor h
        ld h,a
        ld (SEED),hl
        ld a,(SEED+2)
        xor e
        ld e,a
        ld a,(SEED+3)
        xor d
        ld d,a
        ld (SEED+2),de
        ret

fnabs:  call numarg
        call fabs
        jp retnum
fnsgn:  call numarg
        call ftest
        jp z,retnum
        ld a,(FAC+2)
        ld hl,1
        or a
        jp p,fnsgn1
        ld hl,-1
fnsgn1: call fltint
        jp retnum
fnint:  call numarg
        call fint
        jp retnum
; FRE(x): bytes free for the program, arrays and strings (the string heap
; collected first).
; POS(x): the cursor's column (0-39); x is not used.
fnpos:  call anyarg
        ld a,(CURX)             ; a wrap waiting at 40: the next row's start
        cp 40
        jr c,fnpos1
        xor a
fnpos1: jp fnbyte
; FRE(x): x a number or a string, not used.
fnfre:  call anyarg
        call strgc
        call freemem
        jp fltuns
fnlen:  call strarg
        ld a,(hl)
        jp fnbyte
fnasc:  call strarg
        ld a,(hl)
        or a
        jp z,e_illegal
        inc hl
        ld a,(hl)
        jp fnbyte
; VAL(s$): the number at the start of the string, 0 if none.
fnval:  call strarg
        ld c,(hl)               ; zero-terminate the copy in scratch space
        ld b,0
        inc hl
        push hl
        add hl,bc
        ld (hl),0
        pop hl
        call atof
        jp nc,retnum
        or a
        jp nz,e_overflow
        call fzero
        jp retnum

; An argument of any type: Z for a number (FAC), NZ for a string (HL).
anyarg: call expect
        db '('
        call eval
        push af
        call expcls
        pop af
        ret

; (string) argument of a function: HL = the string.
strarg: call expect
        db '('
        call strexpr
        jp expcls

; Number text at HL (spaces first, then an optional sign) -> FAC, AEND
; after it; carry set when there is none. Preserves DE.
atof:   push de
        ex de,hl
        call skipsp
        ld b,0
        cp '-'
        jr z,atof1
        cp '+'
        jr nz,atof2
        dec b
atof1:  inc b
        inc de
atof2:  push bc
        call fin
        pop bc
        jr c,atof3
        ld (AEND),de
        dec b
        call z,fneg
        or a
atof3:  pop de
        ret

; Variable names: a letter, then letters and digits; the first two
; characters name the variable (SPEED and SP are the same), a final $ makes
; it a string. Numbers, strings and arrays are separate even with the same
; name. The variables follow the program from VARTAB, as many as memory
; holds, in the order they were first used: two name bytes (first
; character, bit 7 for a string; second character or 0, bit 7 for an
; array) and four value bytes (a number, a string buffer, or for an array
; the address of its block and the block's size: the block follows).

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

; HL = the value of variable B, C, a new one (0) if it has none yet.
; findarr makes none: HL = a 0 word then (an array is made by dimalloc).
; Preserves BC, DE.
findarr:
        xor a
        jr findv0
findvar:
        ld a,1
findv0: push de
        push af
        ld hl,(VARTAB)
findv1: ld de,(VARTOP)
        or a
        sbc hl,de
        add hl,de
        jr nc,findv4            ; not there
        ld a,(hl)
        inc hl
        cp b
        jr nz,findv2
        ld a,(hl)
        cp c
        jr z,findv5
findv2: ld a,(hl)
        inc hl
        inc hl
        inc hl
        rla
        jr nc,findv3
        ld e,(hl)               ; an array: past its block
        inc hl
        ld d,(hl)
        dec hl
        add hl,de
findv3: inc hl
        inc hl
        jr findv1
findv4: pop af
        ld hl,fc32768-1         ; (its first word is 0)
        or a
        jr z,findv6
        push bc
        ld bc,6
        call alloc
        pop bc
        ld (hl),b
        inc hl
        ld (hl),c
        jr findv6
findv5: pop af
findv6: inc hl
        pop de
        ret

; Variable at DE: HL = the address of its value, A = 1 for a string, 0 for
; a number (a number variable, or an element of a number array).
; VCACHE remembers, by the place of the name in the text, how long the name
; is and which variable it names, so that a loop finds its variables
; without reading and looking up their names again.
varref: call vfind
        jr nz,vref1
        and 1
        ret z
        dec l
        ret
; A variable there: HL = its address with bit 0 set for a string, A = L.
vfind:  call cfind
        ret nz
        ld a,(hl)
        inc l
        ld h,(hl)
        ld l,a
        cp a
        ret
vref1:  push de
        call parsevar
        or a
        jr z,varref1
        set 7,b
varref1:
        call skipsp             ; (a space may come before the subscripts)
        cp '('
        jr z,varref3
        call findvar
        ld a,b
        rlca
        and 1
        pop bc                  ; where the name started
        push hl
        or l
        push af                 ; the address, bit 0 for a string
        call cstore
        pop af
        ld (hl),a
        inc l
        pop bc
        ld (hl),b
        ld h,b
        ld l,c
        and 1
        ret
; An array element: the subscripts go on the stack (the last one on top),
; over the name. Under DIM (DIMMODE set) the array is made instead, with
; them as its highest subscripts. An array is [its dimensions][their
; highest subscripts, two bytes each][the elements, 4 bytes each, the first
; subscript counting fastest].
varref3:
        pop af                  ; (the name's place is not remembered)
        set 7,c
        inc de
        ld a,(DIMMODE)
        ld h,a                  ; H = DIMMODE, L = subscripts so far
        xor a
        ld (DIMMODE),a          ; (arrays in the subscripts are elements)
        ld l,a
        push bc                 ; the name
vr3a:   push hl
        call expr
        ex (sp),hl              ; the subscript kept
        inc l
        SKIPSP
        cp ','
        jr nz,vr3b
        inc de
        jr vr3a
vr3b:   call expcls
        ld a,h                  ; from here on nothing nests: memory will do
        ld (ARRMD),a
        ld a,l
        ld (ARRN),a
        add a,a
        ld l,a
        ld h,0
        add hl,sp
        ld c,(hl)
        inc hl
        ld b,(hl)               ; BC = the name
        ld (ARRNAM),bc
        call findarr            ; HL = its value: the block's address
        ld a,(ARRMD)
        or a
        jr nz,vr3m
        push hl
        ld a,(hl)
        inc hl
        ld h,(hl)
        ld l,a
        or h
        jr nz,vr3c
        ld a,(ARRN)             ; not made: its subscripts from 0 to 10
        cp 9
        jp nc,e_subscr
        ld hl,tens
        call dimalloc
vr3c:   pop af
        ld a,(ARRN)
        cp (hl)
        jp nz,e_subscr
        ld (ARRT),de
        ld d,a
        ld c,a
        ld b,0
        push hl
        add hl,bc
        add hl,bc
        ld (ARRP),hl            ; the last highest subscript's high byte
        pop hl
        ld (ARRACC),hl          ; (the block, for the end)
        ld hl,0                 ; the element's number, the last subscript first
vr3d:   push hl
        ld hl,(ARRP)
        ld b,(hl)
        dec hl
        ld c,(hl)               ; BC = this dimension's highest subscript
        dec hl
        ld (ARRP),hl
        pop hl
        ex (sp),hl              ; HL = the subscript
        push hl
        or a
        sbc hl,bc
        pop hl
        jr z,vr3e
        jp nc,e_subscr          ; beyond (a negative one too)
vr3e:   inc bc
        ex (sp),hl
        call mulchk
        pop bc
        add hl,bc
        dec d
        jr nz,vr3d
        add hl,hl
        add hl,hl
        ld bc,(ARRACC)
        add hl,bc
        inc hl
        ld a,(bc)
        ld c,a
        ld b,0
        add hl,bc
        add hl,bc
        pop bc                  ; the name
        ld de,(ARRT)
        ld a,b
        rlca
        and 1
        ret
vr3m:   ld a,(hl)               ; DIM: made once only
        inc hl
        or (hl)
        jp nz,e_redim
        ld hl,0
        add hl,sp               ; the highest subscripts
        ld a,(ARRN)
        call dimalloc
        ld a,(ARRN)             ; the subscripts and the name dropped
        ld l,a
        ld h,0
        add hl,hl
        inc hl
        inc hl
        add hl,sp
        ld sp,hl
        ret

tens:   dw 10,10,10,10,10,10,10,10

; An array of A dimensions whose highest subscripts are at HL (the last one
; first, two bytes each), zeroed: HL = its block. Preserves DE.
dimalloc:
        push de
        ld (ARRP),hl
        ld e,a
        ld d,a
        ld hl,1
        ld (ARRACC),hl
dima1:  ld hl,(ARRP)            ; the number of elements
        ld c,(hl)
        inc hl
        ld b,(hl)
        inc hl
        ld (ARRP),hl
        bit 7,b
        jp nz,e_illegal
        inc bc
        ld hl,(ARRACC)
        call mulchk
        jp c,e_memory
        ld (ARRACC),hl
        dec d
        jr nz,dima1
        add hl,hl               ; their bytes, the limits', the count's
        jp c,e_memory
        add hl,hl
        jp c,e_memory
        ld c,e
        ld b,0
        inc hl
        add hl,bc
        jp c,e_memory
        add hl,bc
        jp c,e_memory
        ld bc,6                 ; its name and value first, then the block
        add hl,bc
        ld b,h
        ld c,l
        inc bc
        res 0,c
        push bc
        call alloc
        pop bc
        push de
        ld de,(ARRNAM)
        ld (hl),d
        inc hl
        ld (hl),e
        inc hl
        ld d,h
        ld e,l
        inc de
        inc de
        inc de
        inc de
        ld (hl),e               ; the block's address
        inc hl
        ld (hl),d
        inc hl
        ld a,c                  ; and its size (even)
        sub 6
        ld (hl),a
        inc hl
        ld a,b
        sbc a,0
        ld (hl),a
        ex de,hl
        pop de
        ld (hl),e
        push hl
        inc hl
        ld b,e
        ld de,(ARRP)            ; past the first one's highest subscript
dima2:  dec de
        dec de
        ld a,(de)
        ld (hl),a
        inc hl
        inc de
        ld a,(de)
        ld (hl),a
        inc hl
        dec de
        djnz dima2
        pop hl
        pop de
        ret

; BC zeroed bytes above the arrays: HL = the block. Collects the string
; heap when they do not fit. Preserves DE.
alloc:  push de
        inc bc                  ; an even size: the next one stays even
        res 0,c
        ld hl,(VARTOP)
        push hl
        add hl,bc
        jp c,e_memory
        ex de,hl                ; DE = new top
        ld hl,(STRBOT)
        or a
        sbc hl,de
        jr nc,alloc0
        call strgc
        ld hl,(STRBOT)
        or a
        sbc hl,de
        jp c,e_memory
alloc0: ld (VARTOP),de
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

; Whole-number helpers.
cplhl:  ld a,h
        cpl
        ld h,a
        ld a,l
        cpl
        ld l,a
        ret

neghl:  xor a
        sub l
        ld l,a
        sbc a,a
        sub h
        ld h,a
        ret

; AND, OR, \ and MOD work on whole numbers: ARG and FAC as 16 bits.
intops: call toaddr
        push hl
        call fswap
        call toaddr
        ld b,h
        ld c,l
        pop hl                  ; BC = left, HL = right
        ret
fnor:   call intops
        ld a,h
        or b
        ld h,a
        ld a,l
        or c
        ld l,a
        jp fltint
fnand:  call intops
        ld a,h
        and b
        ld h,a
        ld a,l
        and c
        ld l,a
        jp fltint
fidiv:  call intdiv
        jp fltint
fmod:   call intdiv
        ld h,b
        ld l,c
        jp fltint
intdiv: call toint
        push hl
        call fswap
        call toint
        ld b,h
        ld c,l
        pop hl
        jr sdiv

; HL = HL * BC, carry set when it is beyond 16 bits. Preserves DE.
mulchk: push de
        ex de,hl
        ld hl,0
        ld a,16
mulc1:  add hl,hl
        jr c,mulc9
        ex de,hl
        add hl,hl
        ex de,hl
        jr nc,mulc2
        add hl,bc
        jr c,mulc9
mulc2:  dec a
        jr nz,mulc1
        pop de
        ret
mulc9:  pop de
        scf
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

; Number text: HL unsigned -> NUMBUF, HL = NUMBUF; fmtat: at DE. Preserves
; BC, DE.
fmtuns: push de
        ld de,NUMBUF
        jr fmtat1
fmtat:  push de
fmtat1: push bc
        xor a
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

; Print FAC; print HL unsigned.
prtnum: call fout
        jp prtz
prtuns: call fmtuns
        jp prtz
