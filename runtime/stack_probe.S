// ___chkstk_ms: the stack probe GCC calls before it lowers the stack
// pointer by more than a page. Windows grows a thread's stack one guard
// page at a time, so every page between the old and the new stack
// pointer is touched in order, from the top down. The size comes in
// EAX/RAX; every register is kept and the stack pointer is left as it
// was: the caller lowers it itself. Our own, since the toolchain's copy
// lives in a runtime library built for the Pentium Pro.
#define PAGE 4096

// The same steps for both processors, in their own register widths.
// SAVED: from the stack pointer after the two pushes below to the
// caller's, above the return address.
#if defined(__i386__)
#define AX %eax
#define CX %ecx
#define SP %esp
#define SAVED 12
#elif defined(__x86_64__)
#define AX %rax
#define CX %rcx
#define SP %rsp
#define SAVED 24
#else
#error "a stack probe for this processor is missing"
#endif

	.text
	.globl	___chkstk_ms
___chkstk_ms:
	push	CX
	push	AX
	// CX walks down from the caller's stack pointer, a page at a time.
	lea	SAVED(SP), CX
1:	cmp	$PAGE, AX
	jb	2f
	sub	$PAGE, CX
	test	AX, (CX)
	sub	$PAGE, AX
	jmp	1b
2:	sub	AX, CX
	test	AX, (CX)
	pop	AX
	pop	CX
	ret
