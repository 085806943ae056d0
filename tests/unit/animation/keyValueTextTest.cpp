// The Key "Value" field's text for a key off its curve, and reading it back.
#include <gtest/gtest.h>

#include "timeText.h"

TEST(KeyValueText, TheCurvesValueShowsBesideTheControlValueWhereTheyDiffer) {
    struct Row {
        float control, onCurve;
        const char* shown;
    };
    const Row rows[] = {
        {95, 89.2381f, "95 (curve 89.24)"},
        {95, 95, "95"},
        {95, 95.001f, "95"},  // equal to the shown digits
        {-3.5f, -3.25f, "-3.5 (curve -3.25)"},
        {0.125f, 2, "0.125 (curve 2)"},
        {12, -0.001f, "12 (curve 0)"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(formatKeyValue(row.control, row.onCurve), row.shown) << row.shown;
        // The shown text reads back as its control value.
        EXPECT_EQ(parseKeyValue(row.shown), row.control) << row.shown;
    }
    EXPECT_FALSE(parseKeyValue("95 (curve"));
    EXPECT_FALSE(parseKeyValue("(curve 3)"));
}
