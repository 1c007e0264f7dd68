// Every behaviour routine, by family; the type table names them.
#pragma once
