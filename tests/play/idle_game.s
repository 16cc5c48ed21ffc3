# A stand-in for a network driver that waits for its partners: it polls the keyboard for
# ever, so that DOSBox keeps serving its network until it is told to end.
        .code16
        .intel_syntax noprefix
        .global _start
        .text
_start:
        mov     ah, 0x01
        int     0x16
        jmp     _start
