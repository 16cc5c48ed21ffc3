#include "launch/read_previous_launch.h"

#include "driver/mouse.h"
#include "driver/program_state.h"
#include "screen/option_fields.h"
#include "screen/page_drawing.h"

void read_previous_launch(bool from_key) {
    mouse_hide();
    if (!from_key) {
        unhighlight_field(FIELD_READ_PREVIOUS);
        draw_read_previous_button(true);
        program_state.current_field = FIELD_READ_PREVIOUS;
    }
    // Reading the launch files back, on the key or on a fresh press, arrives with the
    // commands of the page.
    mouse_show();
}
