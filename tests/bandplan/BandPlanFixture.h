#pragma once
// Band-plan files in a temporary program folder, their records made as start-up makes them,
// with scripted dialogs and an event loop that lets nothing in.

#include "bandplan/modBandPlan.h"
#include "support/FakeUserDialogs.h"
#include "support/ScopedPump.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class BandPlanFixture : public ::testing::Test {
protected:
    BandPlanFixture();
    ~BandPlanFixture() override;

    // Writes the file "<name>.bpl" and adds its record; returns the record's index.
    int AddPlan(const QString& name, const QByteArray& content);
    // Selects the band plan as the band-plan selector does: defaults, then the file.
    MainBandRecord& Select(int index);
    QByteArray FileBytes(int index) const;
    // The messages shown so far.
    QStringList Messages() const;

    static QByteArray Fixture(const char* fileName);
    // Marks every block of the plan as captured into, so that a save writes all it may.
    static void ChangeEveryBlock(MainBandRecord& band);

    QTemporaryDir folder;
    FakeUserDialogs dialogs;
    ScopedPump pump{[] {}};
};
