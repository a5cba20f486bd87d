; Error messages, by error number from 1.
errmsgs:
        db "Syntax error",0             ; 1
        db "Division by zero",0         ; 2
        db "Undefined line",0           ; 3
        db "RETURN without GOSUB",0     ; 4
        db "NEXT without FOR",0         ; 5
        db "Out of memory",0            ; 6
        db "Bad subscript",0            ; 7
        db "Type mismatch",0            ; 8
        db "Illegal quantity",0         ; 9
        db "String too long",0          ; 10
        db "Overflow",0                 ; 11
        db "Tape error",0               ; 12
        db "Nesting too deep",0         ; 13
        db "Array already dimensioned",0 ; 14
        db "Line too long",0            ; 15
        db "Break",0                    ; 16
        db "Out of DATA",0              ; 17
        db "Can't continue",0           ; 18
        db "Undefined function",0       ; 19
        db "Illegal direct",0           ; 20
