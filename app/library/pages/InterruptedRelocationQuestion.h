#pragma once

#include "app/library/LibraryRelocationJournal.h"

#include <QtCore/QString>

#include <memory>

class QMessageBox;
class QWidget;

// The start-up's part in an interrupted relocation: the core takes up what its journal names;
// a journal it does not act on (not one a relocation of this library could have written, a folder
// it names not there, a move that stopped half-way) is put to the user in one question, whose
// answer the core carries out.
class InterruptedRelocationQuestion
{
public:
    InterruptedRelocationQuestion() = delete;

    // Takes up the journal beside the settings file and asks where the core did not settle it.
    static void askAtStart(QString const& settingsFile, QWidget* parent = nullptr);

    // The question for the finding: its message, what each offered choice does, and one button
    // per choice (object names "finish", "putBack", "discard", "later"; "later", the escape
    // button, keeps the journal for the next start).
    static std::unique_ptr<QMessageBox> createBox(LibraryRelocationJournal::Finding const& finding,
                                                  QWidget* parent = nullptr);

    static constexpr unsigned int titleId = 0x9e3ecc74;
    static constexpr unsigned int finishId = 0x359b3c03;
    static constexpr unsigned int putBackId = 0xcebb9b85;
    static constexpr unsigned int discardId = 0x316dedf9;
    static constexpr unsigned int laterId = 0x2843557b;
    static constexpr unsigned int finishHelpId = 0x41d1d092;
    static constexpr unsigned int putBackHelpId = 0x5930749d;
    static constexpr unsigned int discardHelpId = 0x826afc07;
    static constexpr unsigned int laterHelpId = 0x0d8cb03d;
};
