; Keyboard matrix scan (ports 0x80-0x87, active low). The first key found
; outside SHIFT and CTRL gives the character; a key held repeats after 600 ms
; every 60 ms (the countdown runs in the interrupt).
; Codes: 0x01 LIST, 0x02 RUN, 0x03 MINUSCULE (case toggle), 0x04 PRT, 0x08 left,
; 0x09 right, 0x0A down, 0x0B up, 0x0D RET, 0x0E INS, 0x0F EFF.

kbody:  push bc
        push de
        push hl
        ld c,0x80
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
        ld a,0xFF               ; nothing pressed
        ld (LASTKEY),a
        xor a
        jr kbret
kb3:    srl b
        jr c,kb4
        inc d
        jr kb3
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
        ld hl,keytab
        bit 2,e
        jr nz,kb5
        ld hl,keytabs
kb5:    ld a,d
        add a,l
        ld l,a
        adc a,h
        sub l
        ld h,a
        ld a,(hl)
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
        jr z,kbret
        cp 'A'
        jr c,kbret
        cp 'Z'+1
        jr c,kbflip
        cp 'a'
        jr c,kbret
        cp 'z'+1
        jr nc,kbret
kbflip: xor 0x20
kbret:  pop hl
        pop de
        pop bc
        ret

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
