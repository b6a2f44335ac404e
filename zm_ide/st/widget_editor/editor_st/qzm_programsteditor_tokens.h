#pragma once

#include <map>
#include <string>

// The token kinds of the ST editor. Values without a name in ZMST_Token_Name are unused.

enum ZMST_Token : int
{
    token_blank = 0,
    token_text = 1,
    token_text_string = 2,
    token_integer_value = 4,
    token_float_value = 5,
    token_hex_value = 6,
    token_octuple_value = 7,
    token_binary_value = 8, // also the words TRUE and FALSE
    token_il_comment = 10,
    token_el_comment_beg = 11,
    token_el_comment_end = 12,
    token_space = 13,
    token_round_bracket_beg = 14,
    token_round_bracket_end = 15,
    token_square_bracket_beg = 16,
    token_square_bracket_end = 17,
    token_point = 18,
    token_comma = 19,
    token_colon = 20,
    token_semicolumn = 21,
    token_plus = 22,
    token_minus = 23,
    token_mul = 24,
    token_div = 25,
    token_equals = 26,
    token_less = 27,
    token_greter = 28,
    token_colon_equals = 29,
    token_not_equals = 30,
    token_greter_or_equals = 31,
    token_less_or_equals = 32,
    token_function_name = 38,
    token_reserved_word = 39,
    token_bool = 40,
    token_sint = 41,
    token_usint = 42,
    token_int = 43,
    token_uint = 44,
    token_dint = 45,
    token_udint = 46,
    token_real = 47,
    token_lreal = 48,
    token_string = 49,
    token_program = 50,
    token_end_program = 51,
    token_function = 52,
    token_end_function = 53,
    token_function_block = 54,
    token_end_function_block = 55,
    token_var = 60,
    token_var_input = 61,
    token_var_output = 62,
    token_var_global = 63,
    token_var_argument = 64,
    token_var_argument_ref = 65,
    token_var_zmglobal = 66,
    token_var_zmregister = 67,
    token_end_var = 68,
    token_if = 70,
    token_end_if = 71,
    token_for = 72,
    token_end_for = 73,
    token_case = 74,
    token_end_case = 75,
    token_repeat = 76,
    token_end_repeat = 77,
    token_while = 78,
    token_end_while = 79,
};

// Kind → name; the name is the item of the colour parameters a kind takes its style from. Filled
// at start-up and read-only afterwards.
extern const std::map<int, std::string> ZMST_Token_Name;

// A keyword position handed to IZMST_Sections::IncludeSection.
struct ZMST_SectionMark
{
    int line = 0;
    int token = 0;
    int tokenIndex = 0;
};
