// Cmds21.so: the HotSync command library. Conduits only need it to load
// beside the Sync Manager; nothing in it is called.
extern "C" {
__attribute__((visibility("default"))) int Cmds21_Present = 1;
}
