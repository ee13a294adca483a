#include "QuillonApp.h"
#include "QuillonApplication.h"

int main(int argc, char** argv)
{
    QuillonApplication application(argc, argv);
    QuillonApp windows;
    windows.show();
    return QuillonApplication::exec();
}
