// kirn-load-store: writes a busy worker's local store (see load_store.h) into a documents folder.
//
//   kirn-load-store [--patterned-ids] DOCUMENTS [FILES [ITEMS_PER_FILE]]   (defaults: 500 files of 50 items)
//
// --patterned-ids gives identifiers as a server issues them that numbers objects case by case.
#include "load_store.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    kirn::LoadStoreShape shape;
    shape.patternedIds = arguments.removeAll(QStringLiteral("--patterned-ids")) > 0;
    if (arguments.size() < 2 || arguments.size() > 4) {
        std::cerr << "usage: kirn-load-store [--patterned-ids] DOCUMENTS [FILES [ITEMS_PER_FILE]]\n";
        return 2;
    }
    if (arguments.size() > 2)
        shape.files = arguments.at(2).toInt();
    if (arguments.size() > 3)
        shape.itemsPerFile = arguments.at(3).toInt();
    if (shape.files < 0 || shape.itemsPerFile < 0) {
        std::cerr << "kirn-load-store: counts must not be negative\n";
        return 2;
    }
    try {
        std::cout << kirn::WriteLoadStore(arguments.at(1), shape).toStdString() << std::endl;
    } catch (const std::exception &error) {
        std::cerr << "kirn-load-store: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
