/* The small program whose signed copies the signer checks read. */
int main(void) { return 0; }
