#include "shell/QUILLBOX.h"

int main(int argc, char** argv) {
    return runQuillbox(argc, argv);
}
