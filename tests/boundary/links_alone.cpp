// The whole of one part's library is linked in beside this: every call it makes must be met
// by the libraries it links.
int main() { return 0; }
