// ___chkstk_ms: the stack probe GCC calls before it lowers the stack
// pointer by more than a page. Windows grows a thread's stack one guard
// page at a time, so every page between the old and the new stack
// pointer is touched in order, from the top down. The size comes in
// EAX/RAX; every register is kept and the stack pointer is left as it
// was: the caller lowers it itself. Our own, since the toolchain's copy
// lives in a runtime library built for the Pentium Pro.
#define PAGE 4096

	.text
	.globl	___chkstk_ms
___chkstk_ms:
#if defined(__i386__)
	pushl	%ecx
	pushl	%eax
	// ECX: the caller's stack pointer, above the return address and the
	// two registers just saved.
	leal	12(%esp), %ecx
1:	cmpl	$PAGE, %eax
	jb	2f
	subl	$PAGE, %ecx
	testl	%eax, (%ecx)
	subl	$PAGE, %eax
	jmp	1b
2:	subl	%eax, %ecx
	testl	%eax, (%ecx)
	popl	%eax
	popl	%ecx
	ret
#elif defined(__x86_64__)
	pushq	%rcx
	pushq	%rax
	leaq	24(%rsp), %rcx
1:	cmpq	$PAGE, %rax
	jb	2f
	subq	$PAGE, %rcx
	testq	%rax, (%rcx)
	subq	$PAGE, %rax
	jmp	1b
2:	subq	%rax, %rcx
	testq	%rax, (%rcx)
	popq	%rax
	popq	%rcx
	ret
#else
#error "a stack probe for this processor is missing"
#endif
