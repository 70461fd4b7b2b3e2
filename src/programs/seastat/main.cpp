#include <QCoreApplication>

// The wave calculator. For now it starts and ends; the analysis comes with the wave subsystem.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    return 0;
}
