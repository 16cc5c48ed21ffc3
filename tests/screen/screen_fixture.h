// Test support for the drawing code in-process: a headless machine with the page up and
// a WAD list, read back cell by cell.
#pragma once

#include "platform/platform.h"
#include "platform/screens/headless_view.h"
#include "run/program_state.h"
#include "run/wad_records.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

struct ScreenFixture : ::testing::Test {
    InProcessMachine machine;

    void SetUp() override { ASSERT_TRUE(vga_set_graphics_mode()); }

    // WADs W0001, W0002 ...; the list's page geometry follows from the count.
    void make_wads(int count) {
        for (int i = 1; i <= count; ++i) {
            WadRecord* record = new_wad_record();
            std::snprintf(record->file_name, sizeof record->file_name, "W%04d.WAD", i);
            derive_short_name(record);
            std::snprintf(record->description, sizeof record->description, "%-16s", "info");
            append_wad(record);
        }
        program_state.last_page = static_cast<int16_t>((count - 1) / 54);
    }

    // The bytes of a run of cells on one row.
    static std::string text_at(int row, int column, int width) {
        std::string text;
        for (int c = column; c < column + width; ++c) {
            text += static_cast<char>(headless_cell_byte(row, c));
        }
        return text;
    }
    static uint8_t colour_at(int row, int column) { return headless_cell_colour(row, column); }
};
