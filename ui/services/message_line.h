// The message line of the main window: a stack of 16 message levels, the
// rule that decides when a text is shown, the busy cursor of progress
// messages and the console fallback when there is no message area.
#pragma once

void yr_msg_out(const char* text);
void yr_msg_force();
int yr_msg_push();
int yr_msg_pop();
int yr_msg_popto(int level);
int yr_msg_stkliv();
int yr_msg_get(int size, char* buffer);
void yr_msg_out_num(int number);
void yr_msg_out_empty();
void yr_bell();

// Tests start from an empty stack, an empty line and no form objects.
void yr_msg_reset();
