// Main of the test programs that need no widgets.
#include "TestMain.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    return runTests<QCoreApplication>(argc, argv);
}
