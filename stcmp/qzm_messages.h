#pragma once

// The texts the compiler writes. Whole messages stand as they are; fragments are joined by the
// routine that reports them, so every blank and quote of a message comes from these texts or
// from the literal text next to the join.

namespace qzm {

inline constexpr char MSG_TRADEMARK[] = "Brivel. ST compiler version 2.00.";
inline constexpr char MSG_ARGUMENTS_ERROR[] =
    "Error arguments.\nUsage: zmstcmp <ZM script input file name> <ZM code output file name> "
    "[-l] [-s] [-i] [-c] [-m] [-n] [-r] [-e]\nWhere:\n\t-l\t-Save to output LST file\n"
    "\t-s\t-Show output on screen\n\t-i\t-Show input script lines in LST file\n"
    "\t-c\t-Show input commented script lines in LST file\n\t-m\t-Show messages in LST file\n"
    "\t-n\t-Show line numbers in LST file\n\t-r\t-Save to output RES file\n"
    "\t-e\t-Save to output ERR file\n";
inline constexpr char MSG_THE[] = "The";
inline constexpr char MSG_INPUT_FILE_NOT_FOUND[] = "A input file not found";
inline constexpr char MSG_BUILD_SUCCESSFUL[] = "Build successful.";
inline constexpr char MSG_ELAPSED_TIME[] = " Elapsed time: %1 ms.";
inline constexpr char MSG_PROGRAM_MUST_START_WITH_DECLARATION_OF_VARIABLES[] =
    "The program must start with a declaration of variables";
inline constexpr char MSG_UNEXPECTED_DATA_AFTER_END_PROGRAM[] =
    "An unexpected data after \"END_PROGRAM\"";
inline constexpr char MSG_BREAK_OUTSIDE_OF_LOOP[] = "\"BREAK\" outside of loop";
inline constexpr char MSG_CONTINUE_OUTSIDE_OF_LOOP[] = "\"CONTINUE\" outside of loop";
inline constexpr char MSG_BOOLEAN_LITERAL[] = "A boolean literal";
inline constexpr char MSG_UNRECOGNIZED_KEYWORD[] = "An unrecognized keyword";
inline constexpr char MSG_UNEXPECTED_END_OF_INPUT_FILE[] = "An unexpected end of input file";
inline constexpr char MSG_OPEN_FAILED_ON_INPUT_FILE[] = "File open failed for input file";
inline constexpr char MSG_OPEN_FAILED_ON_OUTPUT_FILE[] = "File open failed for output file";
inline constexpr char MSG_OPEN_FAILED_ON_OUTPUT_FILE_LST[] = "File open failed for output LST file";
inline constexpr char MSG_OPEN_FAILED_ON_OUTPUT_FILE_RES[] = "File open failed for output RES file";
inline constexpr char MSG_OPEN_FAILED_ON_OUTPUT_FILE_ERR[] = "File open failed for output ERR file";
inline constexpr char MSG_PROBLEM_READING_INPUT_FILE[] = "A problem reading input file";
inline constexpr char MSG_PROBLEM_WRITING_OUTPUT_FILE[] = "A problem writing output file";
inline constexpr char MSG_ERROR[] = "Error";
inline constexpr char MSG_WARNING[] = "Warning";
inline constexpr char MSG_EXPECTED[] = "expected";
inline constexpr char MSG_EXPECTED_BUT[] = "expected but";
inline constexpr char MSG_IDENTIFIER[] = "Identifier";
inline constexpr char MSG_UNDEFINED_IDENTIFIER[] = "Undefined Identifier";
inline constexpr char MSG_IDENTIFIER_EXPECTED_BUT_NUMBER_FOUND[] =
    "The identifier was expected but a number found";
inline constexpr char MSG_IDENTIFIER_EXPECTED_BUT[] = "The identifier was expected but";
inline constexpr char MSG_EXPRESSION_EXPECTED_BUT[] = "The expression was expected but";
inline constexpr char MSG_NUMBER[] = "Number";
inline constexpr char MSG_NUMBER_EXPECTED_BUT[] = "The number was expected but";
inline constexpr char MSG_HEX_NUMBER_EXPECTED_BUT[] = "The HEX number was expected but";
inline constexpr char MSG_OCT_NUMBER_EXPECTED_BUT[] = "The OCT number was expected but";
inline constexpr char MSG_BIN_NUMBER_EXPECTED_BUT[] = "The BIN number was expected but";
inline constexpr char MSG_STRING_EXPECTED_BUT[] = "The string was expected but";
inline constexpr char MSG_UNTERMINATED_STRING[] = "Unterminated string";
inline constexpr char MSG_PROGRAMNAME_EXPECTED_BUT[] = "The program name was expected but";
inline constexpr char MSG_FUNCTIONNAME_EXPECTED_BUT[] = "The function name was expected but";
inline constexpr char MSG_PROCEDURENAME_EXPECTED_BUT[] = "The procedure name was expected but";
inline constexpr char MSG_OPERATION_EXPECTED_BUT[] = "The operation was expected but";
inline constexpr char MSG_FOUND[] = "found";
inline constexpr char MSG_DUPLICATE_VARIABLE_NAME[] = "Duplicate variable name ";
inline constexpr char MSG_DUPLICATE_FUNCTION_NAME[] = "Duplicate function name ";
inline constexpr char MSG_ARGUMENTS_MUST_BE_ON_TOP[] =
    "Arguments must be declared at the top of the variable list ";
inline constexpr char MSG_LINE[] = "Line";
inline constexpr char MSG_COLUMN[] = "Column";
inline constexpr char MSG_AND[] = "and";
inline constexpr char MSG_OR[] = "or";
inline constexpr char MSG_BAD_SUFFIX_ON_NUMBER[] = "Bad suffix on number";
inline constexpr char MSG_INCOMPATIBLE_TYPES[] = "Incompatible types";
inline constexpr char MSG_ILLEGAL[] = "illegal";
inline constexpr char MSG_HERE_IS_ILLEGAL[] = "here is illegal";
inline constexpr char MSG_LEFT_OPERAND_HAS_TYPE[] = "left operand has type";
inline constexpr char MSG_RIGHT_OPERAND_HAS_TYPE[] = "right operand has type";
inline constexpr char MSG_LEFT_SIDE_CANNOT_BE_ASSIGNED_TO[] = "Left side cannot be assigned to";
inline constexpr char MSG_OPERATOR[] = "Operator";
inline constexpr char MSG_NOT_APPLICABLE_TO_THIS_OPERAND_TYPE[] =
    "not applicable to this operand type";
inline constexpr char MSG_FOR_LOOP_CONTROL_VARIABLE_MUST_HAVE_ORDINAL_TYPE[] =
    "For loop control variable must have the ordinal type";
inline constexpr char MSG_USING_RESERVED_WORD[] = "Using a reserved word";
inline constexpr char MSG_USING_FUNCTION_NAME[] = "Using a function name";
inline constexpr char MSG_ORDINAL_TYPE_REQUIRED[] = "A ordinal type required";
inline constexpr char MSG_LABEL_ALREADY_DEFINED[] = "The label is already defined";
inline constexpr char MSG_LABEL_REFERENCED_BUT_NOT_SET[] = "The label is referenced but not set";
inline constexpr char MSG_ARRAY_UNKNOWN_SIZE[] = "Unknown size";
inline constexpr char MSG_ARRAY_CANNOT_ALLOCATE_AN_ARRAY_SIZE[] = "Cannot allocate an array size";
inline constexpr char MSG_ARRAY_CANNOT_ALLOCATE_AN_ARRAY_DIMENSION_GREATER[] =
    "Cannot allocate an array dimension greater";
inline constexpr char MSG_ARRAY_TYPE_REQUIRED[] = "Array type required";
inline constexpr char MSG_ARRAY_INCORRECT_SIZE_OF_ARRAY[] = "Incorrect size of the array";
inline constexpr char MSG_TYPE_OF_EXPRESSION_MUST_BE_BOOLEAN[] =
    "The type of expression must be \"BOOLEAN\"";
inline constexpr char MSG_CASE_DUPLICATE_CASE_LABEL[] = "Duplicate case label";
inline constexpr char MSG_CASE_LOW_BOUND_EXCEEDS_HIGH_BOUND[] = "Low bound exceeds high bound";
inline constexpr char MSG_STRING_DISABLED_IN_CURRENT_VERSION[] =
    "Type STRING is disabled in the current version";
inline constexpr char MSG_ARRAY_DISABLED_IN_CURRENT_VERSION[] =
    "Type ARRAY is disabled in the current version";
inline constexpr char MSG_THIS_VARIABLE_CANNOT_BE_CONSTANT[] =
    "This variable declaration cannot be a constant";
inline constexpr char MSG_THIS_VARIABLE_CANNOT_BE_INITIALIZED[] =
    "This variable declaration cannot be initialized";
inline constexpr char MSG_TOO_MUCH_CONSTANT[] = "Too much the constants";
inline constexpr char MSG_NEGATIVE_CONSTANT_BELOW_DINT[] =
    "The negative integer constant lies below the least DINT (-2147483648); write a REAL "
    "constant (with \".0\") for a smaller number";
inline constexpr char MSG_NOT_ENOUGH_ACTUAL_PARAMETERS[] = "Not enough actual parameters";
inline constexpr char MSG_TOO_MANY_ACTUAL_PARAMETERS[] = "Too many actual parameters";
inline constexpr char MSG_NOT_SUPPORTED_BY_INTERPRETER[] =
    "is not supported by the ST interpreter, so every run that reaches the call fails";
inline constexpr char MSG_TYPES_ACTUAL_FORMAL_MUST_BE_IDENTICAL[] =
    "Types of actual and formal parameters must be identical";
// A unit may write its VAR_REF parameter, and so the caller's variable: a constant passed there
// would change.
inline constexpr char MSG_CONSTANT_PASSED_BY_REFERENCE[] =
    "The constant \"%1\" cannot be passed to the VAR_REF parameter \"%2\" of \"%3\", "
    "which may write it: pass a variable";
inline constexpr char MSG_AND_FUNCTION_BLOCK[] = "and function_block";
inline constexpr char MSG_VARIABLE[] = "The variable";
inline constexpr char MSG_FUNCTION[] = "The function";
inline constexpr char MSG_FUNCTION_BLOCK[] = "The function_block";
inline constexpr char MSG_IS_DECLARED_BUT_NEVER_USED[] = "is declared but never used";
inline constexpr char MSG_IS_DECLARED_BUT_NEVER_USED_IN[] = "is declared but never used in";
inline constexpr char MSG_MIGHT_NOT_HAVE_BEEN_INITIALIZED[] = "might not have been initialized";
inline constexpr char MSG_MIGHT_NOT_HAVE_BEEN_INITIALIZED_IN[] =
    "might not have been initialized in";
inline constexpr char MSG_RETURN_VALUE_OF_FUNCTION[] = "Return value of function";
inline constexpr char MSG_MIGHT_BE_UNDEFINED[] = "might be undefined";
inline constexpr char MSG_DECLARATION_CANNOT_BE_HERE[] = "declaration cannot be used here";
inline constexpr char MSG_CONSTANT_HINT[] = "Hint: A constant must be initialized";

// FOR and CASE keep a value on the value stack while their bodies run, and a unit is entered by
// CAL only: a jump into or out of one of them would unbalance the stack or the call.
inline constexpr char MSG_LABEL_IN_OTHER_BLOCK[] =
    "GOTO cannot jump into or out of a FOR, a CASE or a unit";
// A real initial value past the largest REAL or LREAL has no value its variable could start with.
inline constexpr char MSG_INITIAL_VALUE_OUT_OF_RANGE[] = "The initial value is out of the range of";
inline constexpr char MSG_NESTING_TOO_DEEP[] = "Nesting deeper than %1 levels";
// A FOR loop ends on reaching its end value; a constant end that its control variable cannot
// hold is never reached, and the variable wraps around until the run's budget stops it.
inline constexpr char MSG_FOR_END_OUT_OF_RANGE[] =
    "The FOR end value is out of the range of \"%1\" (%2..%3), so the loop never reaches it and "
    "every run that reaches it is stopped by its budget";
// A divisor written as the constant 0 fails the run at that place every time it is reached: the
// build warns of it where the engineer can mend it, not only the station's log in every cycle.
inline constexpr char MSG_DIVISION_BY_CONSTANT_ZERO[] =
    "Division by zero: the divisor of \"%1\" is the constant 0, so every run that reaches it fails";
inline constexpr char MSG_DIVISION_BY_ZERO_CONSTANT[] =
    "Division by zero: the divisor of \"%1\" is the constant \"%2\", declared 0, so every run "
    "that reaches it fails";
// A real constant past the largest LREAL has no value the program could compute with; the
// interpreter would read it as 0.
// A unit that calls itself in every run of its body never returns: each call nests another
// until the run's bound of calls ends it, in every run that calls the unit. Such a unit is built
// as written, with this warning.
inline constexpr char MSG_CALLS_ITSELF_ALWAYS[] =
    "\"%1\" calls itself whatever its arguments, so its calls never end and every run that calls "
    "it fails: make the call only in a case (IF, CASE) that another case ends";
// A program runs once per cycle: a loop whose condition is the constant that keeps it going, with
// nothing in its body that leaves it, is stopped by the run's budget every time it is reached.
// Such a loop is built as written, with this warning.
inline constexpr char MSG_LOOP_NEVER_ENDS[] =
    "The %1 loop never ends: its condition is the constant %2 and nothing in it leaves it (BREAK, "
    "EXIT or GOTO), so every run that reaches it is stopped by its budget; the program runs once "
    "per cycle, so let each run do one step";
// A whole-number constant stored into a type that cannot hold it keeps the type's low bits.
inline constexpr char MSG_CONSTANT_WRAPS[] =
    "The constant %1 is out of the range of \"%2\" (%3..%4) and is stored as %5";
// OR, XOR and AND of integers give their wider operand's type, cut to its width, and a SHL keeps
// its left operand's type with the bits shifted past it: a byte shifted into the high byte and
// combined with another byte loses it, wherever the result is stored.
inline constexpr char MSG_BITS_CUT[] =
    "\"%1\" gives the type of its wider operand, %2, and cuts the SHL it is handed, of up to %3 "
    "bits, to %4: convert to %5 first (store the value in a %5 variable and shift that: "
    "W := Hi; W := W SHL 8 OR Lo)";
// Where the statement whose end is missing began: "the IF of line 3, column 1 has no END_IF".
inline constexpr char MSG_LIST_NOT_CLOSED[] = ": the %1 of line %2, column %3 has no %4";
// A warning: the constant is an LREAL, and a run computes with an infinity in its place.
inline constexpr char MSG_CONSTANT_PAST_LREAL[] =
    "The constant %1 is past the largest \"LREAL\" (1.7976931348623157E308), so it computes as "
    "an infinity";
// A warning: the name builds, and the runtime refuses the code it is in when it loads it.
inline constexpr char MSG_NAME_TOO_LONG_TO_RUN[] =
    "The name \"%1...\" takes %2 bytes of UTF-8 (a Cyrillic letter takes two), and the runtime "
    "reads names of at most %3, so it refuses the code when it loads it and every run that would "
    "reach it fails: shorten the name";

} // namespace qzm
