/* The floor of any program's start-up: a C program that links libc alone and does nothing. */
int main(void) { return 0; }
