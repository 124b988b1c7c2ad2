-- Quillmark on a PostgreSQL server: the schema that holds one team's data
-- folder, and two group roles for the team's members.
--
--   psql -v schema=sales -v team=sales_team -f quillmark-server-roles.sql DATABASE
--
-- Run it as a role that may create schemas and roles (a superuser, or one
-- with CREATEROLE and CREATE on the database). Running it again changes
-- nothing that is in place. Optional: -v owner=ROLE makes ROLE the schema's
-- owner (default: the role running this script).
--
-- What it makes:
--   schema <schema>   owned by the owner. The owner makes the tables with
--                     "quillmark-server create FOLDER" (or "push") from a
--                     data folder whose quillmark-server.conf names this
--                     database and schema. create also gives the
--                     opportunity table the history of its writes, which
--                     only the table's owner may: after an upgrade from a
--                     release without it, the owner runs create once more.
--   <team>_read       may browse, print and export: USAGE on the schema and
--                     SELECT on its tables, those there now and those the
--                     owner makes later.
--   <team>_write      may also save, delete and import: INSERT, UPDATE and
--                     DELETE on every table of the schema. The store's
--                     triggers run as the role that writes, not as the
--                     table's owner, so the right covers all tables in the
--                     schema, not only the two a user sees.
-- Both are group roles (NOLOGIN): grant them to the members' login roles,
--   GRANT sales_team_write TO alice;
--   GRANT sales_team_read TO manager;
-- Every open window waits for its colleagues' saves with LISTEN, which
-- needs no right of its own in PostgreSQL. Passwords are no business of
-- this script: set them with \password, or better use certificates or Kerberos.

\set ON_ERROR_STOP on

\if :{?schema}
\else
\warn 'Name the schema: psql -v schema=NAME -v team=NAME -f quillmark-server-roles.sql'
DO $$ BEGIN RAISE EXCEPTION 'the variable schema is not set'; END $$;
\endif
\if :{?team}
\else
\warn 'Name the team: psql -v schema=NAME -v team=NAME -f quillmark-server-roles.sql'
DO $$ BEGIN RAISE EXCEPTION 'the variable team is not set'; END $$;
\endif
\if :{?owner}
\else
SELECT current_user AS owner \gset
\endif
\set read_role :team _read
\set write_role :team _write
SELECT current_database() AS database \gset

BEGIN;

SELECT NOT EXISTS (SELECT FROM pg_roles WHERE rolname = :'read_role') AS make_read,
       NOT EXISTS (SELECT FROM pg_roles WHERE rolname = :'write_role') AS make_write \gset
\if :make_read
CREATE ROLE :"read_role" NOLOGIN;
\endif
\if :make_write
CREATE ROLE :"write_role" NOLOGIN;
\endif

CREATE SCHEMA IF NOT EXISTS :"schema" AUTHORIZATION :"owner";

-- Reaching the database at all (PUBLIC has it unless an administrator took it away).
GRANT CONNECT ON DATABASE :"database" TO :"read_role", :"write_role";
GRANT USAGE ON SCHEMA :"schema" TO :"read_role", :"write_role";

-- Reading: the tables there now and every one the owner makes later (and
-- the sequences, whose state tells a reader that something was written).
GRANT SELECT ON ALL TABLES IN SCHEMA :"schema" TO :"read_role";
GRANT SELECT ON ALL SEQUENCES IN SCHEMA :"schema" TO :"read_role";
ALTER DEFAULT PRIVILEGES FOR ROLE :"owner" IN SCHEMA :"schema"
    GRANT SELECT ON TABLES TO :"read_role";
ALTER DEFAULT PRIVILEGES FOR ROLE :"owner" IN SCHEMA :"schema"
    GRANT SELECT ON SEQUENCES TO :"read_role";

-- Writing: every table, and the sequences that number rows and changes.
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA :"schema" TO :"write_role";
GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA :"schema" TO :"write_role";
ALTER DEFAULT PRIVILEGES FOR ROLE :"owner" IN SCHEMA :"schema"
    GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO :"write_role";
ALTER DEFAULT PRIVILEGES FOR ROLE :"owner" IN SCHEMA :"schema"
    GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO :"write_role";

COMMIT;

\echo Schema :"schema" (owner :"owner"), roles :"read_role" and :"write_role" are in place.
