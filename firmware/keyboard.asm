; Keyboard matrix scan (ports 0x80-0x87, active low). The first key found
; outside SHIFT and CTRL gives the character; a key held repeats after 600 ms
; every 60 ms (the countdown runs in the interrupt). With CTRL, a key gives
; the BASIC word printed above it, a letter at each call, without repeat.
; Codes: 0x01 LIST, 0x02 RUN, 0x03 MINUSCULE (case toggle), 0x04 PRT, 0x08 left,
; 0x09 right, 0x0A down, 0x0B up, 0x0D RET, 0x0E INS, 0x0F EFF.

kbody:  push bc
        push de
        push hl
        ld hl,(KWPTR)           ; the rest of a word first
        ld a,h
        or a
        jr z,kb0
        ld a,(hl)
        inc hl
        bit 7,a
        jr z,kbw0
        ld h,0                  ; its last letter
        and 0x7F
kbw0:   ld (KWPTR),hl
        jp kbret
kb0:    call kbfind
        jr nz,kb4
        ld a,0xFF               ; nothing pressed
        ld (LASTKEY),a
        xor a
        jr kbret
; The first key held outside SHIFT and CTRL: NZ and D = its matrix position,
; Z and A = 0 when none. Uses BC.
kbfind: ld c,0x80
        ld d,0
kb1:    in a,(c)
        cpl
        ld b,a
        ld a,c
        cp 0x80
        jr nz,kb2
        ld a,b
        and 0xBB
        ld b,a
kb2:    ld a,b
        or a
        jr nz,kb3
        ld a,d
        add a,8
        ld d,a
        inc c
        ld a,c
        cp 0x88
        jr nz,kb1
        xor a
        ret
kb3:    srl b
        jr c,kb3a
        inc d
        jr kb3
kb3a:   or a                    ; (A: the row, not 0)
        ret
kb4:    ld a,(LASTKEY)
        cp d
        jr nz,kbnew
        ld a,(REPCNT)
        or a
        jr nz,kbnone
        ld a,3
        ld (REPCNT),a
        jr kbchar
kbnew:  ld a,d
        ld (LASTKEY),a
        ld a,30
        ld (REPCNT),a
kbchar: in a,(0x80)              ; SHIFT (row 0 bit 2), read once the key is known
        ld e,a
        bit 6,e                 ; CTRL (bit 6): the key's word, if it has one
        jr nz,kbplain
        ld hl,kwkeys
        call kbat
        sub 0x80
        jr nc,kbword
kbplain:
        call kbchr
        cp 3
        jr nz,kb6
        ld a,(CASEMODE)
        xor 1
        ld (CASEMODE),a
        call statcase
        call setcur             ; the cursor lives on the main pointer
        ld a,0xFF               ; no repeat for the toggle
        ld (REPCNT),a
kbnone: xor a
        jr kbret
kb6:    ld c,a
        ld a,(CASEMODE)
        and 1
        ld a,c
        call nz,flipcase
kbret:  pop hl
        pop de
        pop bc
        ret

; A letter's case turned round; other characters unchanged.
flipcase:
        cp 'A'
        ret c
        cp 'Z'+1
        jr c,kbflip
        cp 'a'
        ret c
        cp 'z'+1
        ret nc
kbflip: xor 0x20
        ret

; A = the character of the key at matrix position D, with SHIFT when bit 2
; of E (row 0) is clear.
kbchr:  ld hl,keytab
        bit 2,e
        jr nz,kbat
        ld hl,keytabs

; A = the byte of the table at HL for matrix position D.
kbat:   ld a,d
        add a,l
        ld l,a
        adc a,h
        sub l
        ld h,a
        ld a,(hl)
        ret

; The word of token A + 0x80 in kwtab: its first letter now, the others at
; the next calls.
kbword: ld hl,kwtab
        jr z,kbw2
        ld b,a
kbw1:   bit 7,(hl)
        inc hl
        jr z,kbw1
        djnz kbw1
kbw2:   ld a,0xFF               ; no repeat
        ld (REPCNT),a
        ld a,(hl)
        inc hl
        ld (KWPTR),hl
        jr kbret

; The token of the word printed above each key, by matrix position (0: none).
kwkeys: db 0,0,0,0,0,0,0,0
        db 0,T_CONT,0,0,0,0,0,T_ABS
        db T_READ,T_LEFTS,T_RIGHTS,T_VAL,T_INKEYS,T_CLOAD,T_ELSE,T_SGN
        db T_STEP,T_END,T_COLOR,T_CLS,T_BEEP,T_SOUND,T_CSAVE,T_REM
        db T_NOT,T_AND,T_FOR,T_GOTO,T_STRS,T_INPUT,T_OR,T_PRINT
        db 0,T_OUT,T_MOD,T_SPC,T_DIM,T_POKE,T_PEEK,T_CALL
        db T_INP,T_FRE,T_RETURN,T_THEN,T_TAB,T_STOP,0,T_DATA
        db T_LEN,0,T_NEXT,T_CHRS,T_GOSUB,T_ASC,T_LET,T_MIDS

; Characters by matrix position (row * 8 + bit), without and with SHIFT.
keytab: db 0x01,0,0,0x08,0x09,0x0A,0,0x0E           ; LIST - SHIFT left right down CTRL INS
        db 0x02,'Q',' ',0x03,0,0x0D,0x0B,'A'         ; RUN Q space MINUSCULE - RET up A
        db 'W','X','C','V','B','1',':','Z'
        db 'S','E','3','4','5','6','2',';'
        db '/','*','F','G','U','I','O','P'
        db 0,'0',']','.',',','7','8','9'
        db '-','+','R','T','Y','<',0x04,'D'
        db '=',0x0F,'N','J','H','K','L','M'
keytabs:
        db 0x01,0,0,0x08,0x09,0x0A,0,0x0E
        db 0x02,'q',' ',0x03,0,0x0D,0x0B,'a'
        db 'w','x','c','v','b','!','*','z'
        db 's','e','#','$','%','&','"','+'
        db '\\','^','f','g','u','i','o','p'
        db 0,'@','[','>','?',0x27,'(',')'
        db '_','=','r','t','y','>',0x04,'d'
        db '=',0x0F,'n','j','h','k','l','m'
